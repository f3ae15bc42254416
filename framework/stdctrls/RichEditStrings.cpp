#include "framework/stdctrls/RichEditStrings.h"

#include "framework/classes/Exception.h"
#include "framework/stdctrls/RichEdit.h"
#include "framework/stdctrls/RtfReader.h"

#include <vector>

namespace {

// A string with line ends in it becomes several paragraphs, as the classic control makes it.
std::vector<TRichParagraph> PlainParagraphs(const std::string& text, const TRichRun& format)
{
    std::vector<TRichParagraph> paragraphs;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        TRichRun run = format;
        run.Text = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        paragraphs.push_back(TRichParagraph{{std::move(run)}});
        if (end == std::string::npos)
            break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (start == text.size())
            break;
    }
    return paragraphs;
}

} // namespace

int TRichEditStrings::Count() const { return static_cast<int>(owner_->document_.Paragraphs.size()); }

std::string TRichEditStrings::Get(int Index) const
{
    CheckIndex(Index, 0);
    return owner_->document_.Paragraphs[static_cast<std::size_t>(Index)].Text();
}

void TRichEditStrings::Put(int Index, const std::string& S)
{
    CheckIndex(Index, 0);
    auto& paragraphs = owner_->document_.Paragraphs;
    std::vector<TRichParagraph> added = PlainParagraphs(S, owner_->PlainFormat());
    paragraphs.erase(paragraphs.begin() + Index);
    paragraphs.insert(paragraphs.begin() + Index, added.begin(), added.end());
    Changed();
}

void TRichEditStrings::Insert(int Index, const std::string& S)
{
    CheckIndex(Index, 1);
    auto& paragraphs = owner_->document_.Paragraphs;
    std::vector<TRichParagraph> added = PlainParagraphs(S, owner_->PlainFormat());
    paragraphs.insert(paragraphs.begin() + Index, added.begin(), added.end());
    Changed();
}

void TRichEditStrings::Delete(int Index)
{
    CheckIndex(Index, 0);
    auto& paragraphs = owner_->document_.Paragraphs;
    paragraphs.erase(paragraphs.begin() + Index);
    Changed();
}

void TRichEditStrings::Clear()
{
    if (owner_->document_.Paragraphs.empty())
        return;
    owner_->document_.Paragraphs.clear();
    Changed();
}

void TRichEditStrings::LoadFromStream(TStream* Stream)
{
    const std::string data = ReadToEnd(Stream);
    if (owner_->PlainText() || data.compare(0, 5, "{\\rtf") != 0) {
        SetText(data);
        return;
    }
    // Read in full before anything changes: broken input leaves the box as it was.
    TRichDocument document = ReadRtf(data);
    owner_->document_ = std::move(document);
    Changed();
}

void TRichEditStrings::CheckIndex(int Index, int extra) const
{
    if (Index < 0 || Index >= Count() + extra)
        throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}
