// Composing allocates what the composition holds (the blocks its lines' glyphs are kept in, the list of lines)
// and nothing per character or per line, once the faces and the composer's room are warm: a story twice as long
// makes a few more allocations, as the blocks and the composition's lists grow once more. The program counts the
// allocations made through operator new while a composition is made.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "DocumentFixture.h"
#include "document/Document.h"
#include "document/DocumentsArea.h"
#include "host/document/IVerticalStory.h"
#include "tests/support/ReplacedAllocation.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<std::size_t> gAllocations{0};

}  // namespace

void OnAllocation()
{
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
}

namespace {

// Chinese prose with its punctuation and quotes, a Latin word and figures now and then, in paragraphs.
std::string Prose(int characters)
{
    static const std::u32string kWords = U"中国是茶的故乡，人们种茶、饮茶已有三千多年。他说：“好茶来自高山。” Tea 1984 ";
    std::u32string text;
    for (int i = 0; i < characters; ++i) text.push_back(i % 300 == 299 ? U'\r' : kWords[static_cast<std::size_t>(i) % kWords.size()]);
    return host::unicode::EncodeUTF8(text);
}

class ComposerAllocationTest : public DocumentFixture {
protected:
    struct Counted {
        std::size_t allocations = 0;
        std::size_t lines = 0;
    };
    // The allocations of composing a frame of `characters` afresh, after composing it once.
    Counted Compose(int characters, bool vertical)
    {
        // Lines 200 points long, a frame deep enough for them all.
        const PMRect bounds = vertical ? PMRect(0, 0, 60000, 200) : PMRect(0, 0, 200, 60000);
        const UID story = docs.StoryOf(docs.AddTextFrame(1, bounds, Prose(characters)));
        if (vertical) {
            InterfacePtr<IVerticalStory> v(Ref(story), UseDefaultIID());
            EXPECT_EQ(v->SetVertical(kTrue), kSuccess);
        }
        const host::doc::Document& doc = *host::doc::AsDocument(db);
        EXPECT_FALSE(doc.ComposeAfresh(story).overset);
        gAllocations = 0;
        gCounting = true;
        const host::doc::Composition composed = doc.ComposeAfresh(story);
        gCounting = false;
        return {gAllocations.load(), composed.lines.size()};
    }
    void ExpectNonePerCharacterOrLine(bool vertical)
    {
        const Counted small = Compose(3000, vertical), large = Compose(6000, vertical);
        ASSERT_GT(small.lines, 50u);
        ASSERT_GT(large.lines, small.lines + 50);
        // A few allocations more as the blocks of glyphs, the lists of lines and the composer's room grow: none a line.
        EXPECT_LT(small.allocations, small.lines) << "the lines' glyphs are kept in blocks they share";
        EXPECT_LE(static_cast<long>(large.allocations) - static_cast<long>(small.allocations), 16)
            << "small: " << small.allocations << " allocations for " << small.lines << " lines; large: " << large.allocations << " for "
            << large.lines;
    }
};

TEST_F(ComposerAllocationTest, InTheFacesOfTheSystemAcrossAndDown)
{
    // No font folder: every character is set in the system face chosen for it.
    ExpectNonePerCharacterOrLine(false);
    ExpectNonePerCharacterOrLine(true);
}

TEST_F(ComposerAllocationTest, InAnInstalledFontAcrossAndDown)
{
    InstallFixedFont();
    ExpectNonePerCharacterOrLine(false);
    ExpectNonePerCharacterOrLine(true);
}

}  // namespace
