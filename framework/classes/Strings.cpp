/*
 * Builds the shared list operations on the virtual Count, Get, Insert, Delete and Clear that a
 * derived list supplies. Operations made of several steps run between BeginUpdate and EndUpdate,
 * also when an exception passes through, so Changed merely sets a flag and OnChange comes once, at
 * the outermost end.
 */
#include "framework/classes/Strings.h"

#include "framework/classes/Exception.h"
#include "framework/classes/Stream.h"

#include <algorithm>

namespace {

// Windows-1252 upper to lower case: ASCII, the Latin-1 letters (not the multiplication
// sign), and the few letters in the 0x80-0x9F block.
unsigned char FoldCase(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    // These pairs do not lie 0x20 apart like the rest: the first three differ by 0x10.
    switch (c) {
    case 0x8A: return 0x9A; // S caron
    case 0x8C: return 0x9C; // OE
    case 0x8E: return 0x9E; // Z caron
    case 0x9F: return 0xFF; // Y diaeresis
    default: return c;
    }
}

} // namespace

void TStrings::Put(int Index, const std::string& S)
{
    BeginUpdate();
    try {
        Delete(Index);
        Insert(Index, S);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::Add(const std::string& S)
{
    int index = Count();
    Insert(index, S);
    return index;
}

int TStrings::IndexOf(const std::string& S) const
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (CompareStrings(Get(i), S) == 0)
            return i;
    return -1;
}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const
{
    std::size_t n = std::min(S1.size(), S2.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Goes through unsigned char, since a signed char would make codes from 0x80 up negative
        // before they are compared.
        int a = FoldCase(static_cast<unsigned char>(S1[i]));
        int b = FoldCase(static_cast<unsigned char>(S2[i]));
        if (a != b)
            return a - b;
    }
    // "abc" and "ABCD" agree over the first 3 characters, so the shorter one sorts first and the
    // result is -1.
    return S1.size() < S2.size() ? -1 : S1.size() > S2.size() ? 1 : 0;
}

std::string TStrings::Text() const
{
    std::string text;
    for (int i = 0, n = Count(); i < n; ++i) {
        text += Get(i);
        text += "\r\n";
    }
    return text;
}

void TStrings::SetText(const std::string& Value)
{
    BeginUpdate();
    try {
        Clear();
        std::size_t start = 0;
        while (start < Value.size()) {
            std::size_t end = Value.find_first_of("\r\n", start);
            if (end == std::string::npos) {
                Add(Value.substr(start));
                break;
            }
            Add(Value.substr(start, end - start));
            // CR LF is skipped as a pair, or its LF would add an empty string: a, CR LF, CR LF, b
            // gives "a", "" and "b".
            start = end + (Value.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::LoadFromStream(TStream* Stream) { SetText(ReadToEnd(Stream)); }

std::string TStrings::ReadToEnd(TStream* Stream)
{
    std::string data(static_cast<std::size_t>(std::max<std::int64_t>(Stream->Size() - Stream->Position(), 0)), '\0');
    // Cut to the count read, so a short read leaves no trailing zero bytes in the text.
    data.resize(static_cast<std::size_t>(Stream->Read(data.data(), static_cast<std::int64_t>(data.size()))));
    return data;
}

void TStrings::Assign(const TPersistent* Source)
{
    const auto* source = dynamic_cast<const TStrings*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Clear would empty the very list to be copied.
    if (source == this)
        return;
    BeginUpdate();
    try {
        Clear();
        for (int i = 0, n = source->Count(); i < n; ++i)
            Add(source->Get(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::BeginUpdate()
{
    if (updateCount_++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    if (updateCount_ == 0)
        throw EStringListError("EndUpdate without BeginUpdate");
    if (--updateCount_ > 0)
        return;
    SetUpdateState(false);
    if (changedInUpdate_) {
        // Reset before the call, with the count already 0, so changes a handler makes are notified
        // as new ones.
        changedInUpdate_ = false;
        if (OnChange)
            OnChange(this);
    }
}

void TStrings::SetUpdateState(bool) {}

void TStrings::Changed()
{
    if (updateCount_ > 0)
        changedInUpdate_ = true;
    else if (OnChange)
        OnChange(this);
}
