// The rich-text reader on hostile documents. Bad input may fail only with ERtfError;
// every paragraph it reads has a run, no run holds a line end, and sizes stay in range.
#include "framework/classes/Exception.h"
#include "framework/stdctrls/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TRichDocument doc;
    try {
        doc = ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const ERtfError&) {
        return 0;
    }
    for (const TRichParagraph& paragraph : doc.Paragraphs) {
        if (paragraph.Runs.empty()) {
            std::fprintf(stderr, "rtf fuzzer: a paragraph without a run\n");
            std::abort();
        }
        for (const TRichRun& run : paragraph.Runs) {
            if (run.Text.find_first_of("\r\n") != std::string::npos) {
                std::fprintf(stderr, "rtf fuzzer: a line end inside a run\n");
                std::abort();
            }
            if (run.Size < kRtfMinHalfPoints || run.Size > kRtfMaxHalfPoints) {
                std::fprintf(stderr, "rtf fuzzer: a font size out of range\n");
                std::abort();
            }
        }
    }
    return 0;
}
