#pragma once

#include "framework/classes/Event.h"
#include "framework/classes/Persistent.h"

#include <string>

class TStream;

// An ordered list of 8-bit strings. Storage is the derived class's (a plain list, a
// memo's lines); this class gives the shared operations and the change notification.
// Derived classes call Changed() after each change they make.
class TStrings : public TPersistent {
public:
    T_CLASS_NAME(TStrings)

    virtual int Count() const = 0;
    virtual std::string Get(int Index) const = 0;
    std::string Strings(int Index) const { return Get(Index); }
    // Default: delete and insert as one change; lists with their own storage replace in place.
    virtual void Put(int Index, const std::string& S);
    // Returns the index of the new string.
    virtual int Add(const std::string& S);
    virtual void Insert(int Index, const std::string& S) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;

    // First index whose string equals S without regard to case, or -1. Case is folded as
    // the classic IndexOf does through CompareStrings (ANSI, here Windows-1252 letters).
    virtual int IndexOf(const std::string& S) const;

    // Every line followed by CR LF.
    std::string Text() const;
    // Splits on CR LF, LF or CR; a final line end does not start another line. One change.
    void SetText(const std::string& Value);
    // Replaces the strings with the text from the stream's position to its end, as SetText.
    virtual void LoadFromStream(TStream* Stream);

    // Copies the strings of another TStrings (not shared); other sources raise Exception.
    void Assign(const TPersistent* Source) override;

    // Changes between BeginUpdate and the matching EndUpdate raise OnChange once, at the
    // end, and only when something changed. Calls nest.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    TNotifyEvent OnChange;

protected:
    // The bytes from the stream's position to its end.
    static std::string ReadToEnd(TStream* Stream);
    // Negative result, zero, positive; equality ignores case (see IndexOf).
    virtual int CompareStrings(const std::string& S1, const std::string& S2) const;
    // Called when the outermost update begins (true) and ends (false), e.g. to hold repaints.
    virtual void SetUpdateState(bool Updating);
    void Changed();

private:
    int updateCount_ = 0;
    bool changedInUpdate_ = false;
};
