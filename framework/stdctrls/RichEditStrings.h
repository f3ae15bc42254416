#pragma once

#include "framework/classes/Strings.h"

class TRichEdit;

// The paragraphs of a rich-text box as strings. Strings put in take the control's font;
// a stream loads as RTF unless the box's PlainText is set. Text that does not begin
// as RTF loads as plain text, as the classic control takes it.
class TRichEditStrings final : public TStrings {
public:
    T_CLASS_NAME(TRichEditStrings)

    explicit TRichEditStrings(TRichEdit* owner) : owner_(owner) {}

    int Count() const override;
    std::string Get(int Index) const override;
    void Put(int Index, const std::string& S) override;
    void Insert(int Index, const std::string& S) override;
    void Delete(int Index) override;
    void Clear() override;
    // Throws ERtfError for broken RTF; the box then keeps what it showed.
    void LoadFromStream(TStream* Stream) override;

private:
    friend class TRichEdit;
    // Throws EStringListError "List index out of bounds (n)" unless 0 <= Index < Count + extra.
    void CheckIndex(int Index, int extra) const;

    TRichEdit* owner_;
};
