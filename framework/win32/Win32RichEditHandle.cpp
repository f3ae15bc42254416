#include "framework/win32/Win32RichEditHandle.h"

#include "framework/graphics/Font.h"
#include "framework/stdctrls/RichEdit.h"
#include "framework/stdctrls/RtfEscape.h"
#include "framework/stdctrls/RtfReader.h"
#include "framework/win32/Win32Api.h"
#include "framework/win32/Win32Dpi.h"
#include "framework/win32/Win32Text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The rich-edit control's library, from the system's folder only; loaded once and kept.
bool RichEditLoaded()
{
    static const bool loaded = LoadLibraryExW(L"riched20.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32) != nullptr;
    return loaded;
}

int IndexOf(std::vector<std::string>& list, const std::string& value)
{
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        return static_cast<int>(it - list.begin());
    list.push_back(value);
    return static_cast<int>(list.size()) - 1;
}

// The document as RTF in the code page the model's text is in. A run without a font or
// colour of its own takes the control's.
std::string ToRtf(const TRichDocument& document, const TFont& font)
{
    std::vector<std::string> fonts{font.Name()};
    std::vector<std::string> colors;
    auto colorEntry = [](TColor c) {
        const std::uint32_t rgb = ColorToRGB(c);
        return "\\red" + std::to_string(GetRValue(rgb)) + "\\green" + std::to_string(GetGValue(rgb)) + "\\blue" +
               std::to_string(GetBValue(rgb)) + ";";
    };
    std::string body;
    for (std::size_t p = 0; p < document.Paragraphs.size(); ++p) {
        body += "\\pard";
        for (const TRichRun& run : document.Paragraphs[p].Runs) {
            const int f = IndexOf(fonts, run.FontName.empty() ? font.Name() : run.FontName);
            const int c = IndexOf(colors, colorEntry(run.Color == clDefault ? font.Color() : run.Color)) + 1;
            body += "\\plain\\f" + std::to_string(f) + "\\fs" + std::to_string(run.Size) + "\\cf" + std::to_string(c);
            body += run.Bold ? "\\b" : "";
            body += run.Italic ? "\\i" : "";
            body += run.Underline ? "\\ul" : "";
            body += run.Position == TRichPosition::Subscript     ? "\\sub "
                    : run.Position == TRichPosition::Superscript ? "\\super "
                                                                 : " ";
            for (char ch : run.Text) {
                // Beyond ASCII as the character itself: raw bytes would be read in the
                // code page of the system or the font, not the model's.
                if (static_cast<unsigned char>(ch) >= 0x80)
                    body += "\\u" + std::to_string(static_cast<int>(ToWide(std::string(1, ch))[0])) + "?";
                else
                    body += ch == '\t' ? std::string("\\tab ") : RtfEscape(std::string_view(&ch, 1));
            }
        }
        if (p + 1 < document.Paragraphs.size())
            body += "\\par\n";
    }
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i)
        rtf += "{\\f" + std::to_string(i) + "\\fnil " + RtfEscape(fonts[i]) + ";}";
    rtf += "}{\\colortbl ;";
    for (const std::string& c : colors)
        rtf += c;
    rtf += "}\n" + body + "}";
    return rtf;
}

struct StreamIn {
    const std::string* text;
    std::size_t at;
};

DWORD CALLBACK ReadChunk(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read)
{
    auto* in = reinterpret_cast<StreamIn*>(cookie);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), in->text->size() - in->at);
    std::copy_n(in->text->data() + in->at, n, buffer);
    in->at += n;
    *read = static_cast<LONG>(n);
    return 0;
}

DWORD CALLBACK WriteChunk(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* written)
{
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer),
                                                   static_cast<std::size_t>(size));
    *written = size;
    return 0;
}

} // namespace

Win32RichEditHandle::Win32RichEditHandle(TRichEdit* edit) : Win32Handle(edit)
{
    if (!RichEditLoaded())
        return;
    const TScrollStyle s = edit->ScrollBars();
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    if (s == ssVertical || s == ssBoth)
        style |= WS_VSCROLL | ES_DISABLENOSCROLL;
    if (s == ssHorizontal || s == ssBoth)
        style |= WS_HSCROLL;
    if (!edit->WordWrap())
        style |= ES_AUTOHSCROLL;
    HWND w = CreateWindowExW(WS_EX_CLIENTEDGE, RICHEDIT_CLASSW, L"", style, edit->Left(), edit->Top(), edit->Width(),
                             edit->Height(), ParentWindow(edit), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!w)
        return;
    Attach(w);
    SendMessageW(w, EM_SETEVENTMASK, 0, ENM_CHANGE);
    Sync({syBounds, syEnabled, syFont, syColor, syItems, syStyle, syZOrder, syVisible});
}

void Win32RichEditHandle::Command(unsigned code)
{
    if (code != EN_CHANGE || syncing_)
        return;
    std::string rtf;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&rtf), 0, &WriteChunk};
    SendMessageW(hwnd_, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    static_cast<TRichEdit*>(control_)->UserEdited(ReadRtf(rtf));
}

void Win32RichEditHandle::SyncKind(TSyncItems what)
{
    auto* edit = static_cast<TRichEdit*>(control_);
    if (what.Contains(syStyle))
        SendMessageW(hwnd_, EM_SETREADONLY, edit->ReadOnly(), 0);
    if (what.Contains(syColor))
        SendMessageW(hwnd_, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(edit->Color())));
    // Runs without a font of their own follow the control's.
    if (what.Contains(syItems) || what.Contains(syFont))
        ShowDocument();
    if (what.Contains(syFont)) {
        // The control sizes its text in points at the system's resolution; on a screen of
        // another one it is zoomed to that screen's.
        const unsigned dpi = Dpi(), system = Win32Dpi::System();
        SendMessageW(hwnd_, EM_SETZOOM, dpi == system ? 0 : dpi, dpi == system ? 0 : system);
    }
}

void Win32RichEditHandle::ShowDocument()
{
    auto* edit = static_cast<TRichEdit*>(control_);
    const std::string rtf = ToRtf(edit->Document(), *edit->Font());
    StreamIn in{&rtf, 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&in), 0, &ReadChunk};
    SendMessageW(hwnd_, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    RewrapToWindow();
    // A loaded text shows from its beginning.
    SendMessageW(hwnd_, EM_SETSEL, 0, 0);
    SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
}

void Win32RichEditHandle::RewrapToWindow()
{
    // Wine wraps a text given to a control made at its final size with the vertical bar
    // reserved as if the bar took no room, and only a change of size wraps it again: the
    // control is made one pixel narrower and back.
    RECT r{};
    if (!GetWindowRect(hwnd_, &r) || r.right - r.left < 2)
        return;
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left - 1, r.bottom - r.top, flags);
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, flags);
}
