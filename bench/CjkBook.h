#pragma once
// The book the composing and PDF benchmarks work on: PAGES A5 pages, a text frame a page, all threaded into one
// story of Chinese text at 12 points in Noto Serif CJK SC of fonts-noto-cjk, from a font folder of its own (the
// font linked into a temporary folder), so that its faces are opened afresh for each book.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Documents.h"
#include "Driver.h"
#include "Fonts.h"
#include "Styles.h"
#include "document/Document.h"
#include "host/base/WideString.h"

namespace bench {

inline constexpr const char* kCjkFontFile = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";
inline constexpr double kPageWidth = 420, kPageHeight = 595, kMargin = 30;
inline constexpr int kCharactersPerPage = 1110;  // 30 characters a line, 37 lines
inline constexpr int kParagraph = 600;           // 20 whole lines

struct CjkBook {
    // `text` (UTF-8) threaded through `pages` pages.
    CjkBook(int pages, const std::string& text)
    {
        namespace fs = std::filesystem;
        folder = fs::temp_directory_path() / ("galley-book-bench-" + std::to_string(getpid()));
        fs::create_directories(folder);
        if (!fs::exists(folder / "NotoSerifCJK-Regular.ttc")) fs::create_symlink(kCjkFontFile, folder / "NotoSerifCJK-Regular.ttc");
        host::driver::SetFontFolder(driver, folder);
        docs.New("Book", kPageWidth, kPageHeight);
        const PMRect box(kMargin, kMargin, kPageWidth - kMargin, kPageHeight - kMargin);
        UID first;
        for (int page = 1; page <= pages; ++page) {
            docs.AddSpread(1);
            const UID frame = docs.AddTextFrame(page, box, page == 1 ? text : std::string());
            if (page == 1) first = frame;
            else docs.Link(first, frame);
        }
        story = docs.StoryOf(first);
        const std::string family = std::to_string(host::driver::AddDocumentFontFamily(driver, "Noto Serif CJK SC").Get());
        styles.SetLocal(story, 0, static_cast<int32>(host::unicode::DecodeUTF8(text).size()), "font-family", family);
        doc = host::doc::AsDocument(docs.Front());
    }
    CjkBook(const CjkBook&) = delete;
    CjkBook& operator=(const CjkBook&) = delete;
    ~CjkBook() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    host::driver::Driver driver;
    host::driver::Documents docs{driver};
    host::driver::Styles styles{driver};
    const host::doc::Document* doc = nullptr;
    UID story;
};

}  // namespace bench
