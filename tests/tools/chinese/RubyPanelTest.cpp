// The ruby panel through the loaded toolbox: its widgets, the user dictionaries, adding ruby per run and per
// character over the three scopes, removing it, and every way an operation fails without changing anything.
#include "ChineseToolsFixture.h"

namespace {

// The log a failed or cancelled operation leaves is compared with this as a whole, so a second
// alert would fail the test as well as a missing one.
const std::vector<std::string> kWrong{"information: WRONG!"};

// Every test starts with two stories and the ruby panel open. Runs() lists a story's ruby as
// character ranges with their text, where "\0" is the item of a character that has no reading.
class RubyPanelTest : public ChineseToolsFixture {
protected:
    void SetUp() override
    {
        ChineseToolsFixture::SetUp();
        // The indices the tests use: 中 0, 国 1, 人 2, the return 3, 你 4, 好 5 and the closing return
        // 6. The story is therefore 7 long, with its paragraphs at 0..4 and 4..7.
        first = Story(1, "中国人\r你好");
        second = Story(2, "人");
        d::ChooseAction(driver, kActionOpenToolbox);
        d::Click(driver, {WidgetID(), "Chinese ruby"});
        // Cleared last, so that the logs a test reads hold what the test itself caused and nothing
        // from opening the panel.
        d::ClearLogs(driver);
    }
    // Imports a dictionary file of the given lines (UTF-8).
    void Import(const std::string& lines)
    {
        // The answer must be queued before the click, because the chooser opens and takes its
        // answer while the click is still running.
        d::QueueChooserAnswer(driver, {File("dictionary.txt", lines)});
        Click(kRubyImportButtonWidgetID);
    }
    void SelectionScope(UID story, int32 start, int32 end)
    {
        // The text is selected before the radio is clicked, since the selection radio is enabled
        // only once there has been a text selection.
        docs.SelectText(story, start, end);
        Click(kRubyScopeSelectionWidgetID);
    }
    std::vector<std::string> Sequences() { return docs.SequenceLog(); }

    UID first, second;
};

TEST_F(RubyPanelTest, FirstDisplayAndScopeRadiosFollowingTheSelection)
{
    EXPECT_TRUE(IsOn(kRubyPinyinWidgetID));
    for (WidgetID off : {kRubyPinyinCapitalizedWidgetID, kRubyPinyinUpperWidgetID, kRubyZhuyinWidgetID, kRubyKeepLettersWidgetID,
                         kRubyKeepNumbersWidgetID, kRubyKeepPunctuationWidgetID, kRubyParaFilterWidgetID, kRubyCharFilterWidgetID}) {
        EXPECT_FALSE(IsOn(off)) << off.Get();
    }
    EXPECT_TRUE(IsOn(kRubyScopeDocumentWidgetID));
    // Both drop-downs start disabled because their filter check boxes are off.
    EXPECT_EQ(Describe(kRubyParaStyleWidgetID), "0x2E4DCA drop-down \"[No paragraph style]\" disabled");
    EXPECT_EQ(Describe(kRubyCharStyleWidgetID), "0x2E4DCB drop-down \"[None]\" disabled");
    struct Step {
        const char* selection;
        std::function<void()> select;
        bool story, selected;
    };
    // The steps build on each other and cannot be reordered. The third and the last make the same
    // insertion point, yet the selection radio stays enabled after a text selection and stays
    // disabled after Deselect.
    const Step steps[] = {
        {"nothing", [] {}, false, false},
        {"text", [&] { docs.SelectText(first, 0, 2); }, true, true},
        {"an insertion point", [&] { docs.SelectText(first, 1, 1); }, true, true},  // the selection radio keeps its state
        {"no text", [&] { docs.Deselect(); }, false, false},
        {"an insertion point from nothing", [&] { docs.SelectText(first, 1, 1); }, true, false},
    };
    for (const Step& s : steps) {
        s.select();
        EXPECT_EQ(IsEnabled(kRubyScopeStoryWidgetID), s.story) << s.selection;
        EXPECT_EQ(IsEnabled(kRubyScopeSelectionWidgetID), s.selected) << s.selection;
    }
    // The radios are one group; the filter check boxes enable their drop-downs.
    Click(kRubyScopeStoryWidgetID);
    EXPECT_FALSE(IsOn(kRubyScopeDocumentWidgetID));
    Click(kRubyZhuyinWidgetID);
    EXPECT_FALSE(IsOn(kRubyPinyinWidgetID));
    Check(kRubyCharFilterWidgetID, true);
    EXPECT_TRUE(IsEnabled(kRubyCharStyleWidgetID));
    Check(kRubyCharFilterWidgetID, false);
    EXPECT_FALSE(IsEnabled(kRubyCharStyleWidgetID));
    EXPECT_TRUE(Alerts().empty());
}

// The form chosen outlives both the panel and its document: after a new document is made and the
// toolbox is opened again, zhuyin is still on rather than the pinyin of a first display.
TEST_F(RubyPanelTest, PanelClosesWithADocumentAndKeepsItsChoices)
{
    Click(kRubyZhuyinWidgetID);
    docs.Close();
    for (const auto& w : d::Windows(driver)) EXPECT_EQ(w.find("0x2E4E29"), std::string::npos) << w;
    docs.New("Again");
    d::ChooseAction(driver, kActionOpenToolbox);
    d::Click(driver, {WidgetID(), "Chinese ruby"});
    EXPECT_TRUE(IsOn(kRubyZhuyinWidgetID));
}

TEST_F(RubyPanelTest, DictionaryFilesFillTheMapsAndTheDisplay)
{
    // Traced line by line: 中 and 中国 get readings, "中\t" has none and "中国" has no tab, so both are
    // skipped. A loses its carriage return, and the last line gives 中 a new reading while its
    // third field is ignored. The display lists the characters first and then the words.
    Import("中\tzhōng\n中国\tzhōng guó\n中\t\n中国\nA\tei\r\n中\tzhòng\textra\n");
    EXPECT_EQ(Describe(kRubyDictionaryTextWidgetID), "0x2E4DBC text \"A\tei\r中\tzhòng\r中国\tzhōng guó\r\"");
    const auto chooser = d::ChooserLog(driver);
    ASSERT_EQ(chooser.size(), 1u);
    EXPECT_NE(chooser[0].find("[CSV files(csv) (*.csv)] [CSV files(csv) (*.CSV)] [Text files(txt) (*.txt)] [Text files(txt) (*.TXT)]"), std::string::npos)
        << chooser[0];
    // A file without lines and a cancelled chooser leave everything as it was; entries accumulate.
    const std::string shown = Describe(kRubyDictionaryTextWidgetID);
    Import("\n\r\n");
    // The queued cancel is used up by the next click, which therefore imports nothing.
    d::QueueChooserCancel(driver);
    Click(kRubyImportButtonWidgetID);
    EXPECT_EQ(Describe(kRubyDictionaryTextWidgetID), shown);
    Import("人\trén\n");
    EXPECT_EQ(Describe(kRubyDictionaryTextWidgetID), "0x2E4DBC text \"A\tei\r中\tzhòng\r人\trén\r中国\tzhōng guó\r\"");
    // Clearing empties the display, and the next import starts from empty maps.
    Click(kRubyClearButtonWidgetID);
    EXPECT_EQ(Describe(kRubyDictionaryTextWidgetID), "0x2E4DBC text \"\"");
    Import("你\tnǐ\n");
    EXPECT_EQ(Describe(kRubyDictionaryTextWidgetID), "0x2E4DBC text \"你\tnǐ\r\"");
    // The character map decides in every form.
    Click(kRubyZhuyinWidgetID);
    Click(kRubyAddPerCharacterWidgetID);
    // Per character, each character is a run of its own, so the list index equals the character
    // index and entry 4 is 你.
    EXPECT_EQ(Runs(first)[4], "ruby 4..5 \"nǐ\"");
}

TEST_F(RubyPanelTest, PerRunOverTheDocumentAndPerCharacterInEachForm)
{
    Click(kRubyAddPerRunWidgetID);
    // A run keeps one item for each character, the return included: 0..4 has the four items zhōng,
    // guó, rén and \0. Cutting a run later relies on this count.
    EXPECT_EQ(Runs(first), (std::vector<std::string>{"ruby 0..4 \"zhōng guó rén \\0\"", "ruby 4..7 \"nǐ hǎo \\0\""}));
    EXPECT_EQ(Runs(second), std::vector<std::string>{"ruby 0..2 \"rén \\0\""});
    EXPECT_EQ(docs.History().back(), "AddRuby");
    EXPECT_TRUE(Alerts().empty());

    // Per character: the old ruby goes first; each character its own reading in the form chosen.
    struct Form {
        WidgetID radio;
        const char* zhong;
    };
    // Pinyin, the form on at first display, comes last, so that its turn also shows that the panel
    // can be switched back to it.
    for (const Form& f : {Form{kRubyPinyinCapitalizedWidgetID, "Zhōng"}, Form{kRubyPinyinUpperWidgetID, "ZHŌNG"},
                          Form{kRubyZhuyinWidgetID, "ㄓㄨㄥ"}, Form{kRubyPinyinWidgetID, "zhōng"}}) {
        Click(f.radio);
        Click(kRubyAddPerCharacterWidgetID);
        const auto runs = Runs(first);
        // Seven runs for seven characters, both returns among them. The assertion guards the
        // indexing below.
        ASSERT_EQ(runs.size(), 7u);
        EXPECT_EQ(runs[0], std::string("ruby 0..1 \"") + f.zhong + "\"");
        EXPECT_EQ(runs[3], "ruby 3..4 \"\"");  // the return: a ruby with no text
    }
}

TEST_F(RubyPanelTest, WordMapPerRunAndPerCharacter)
{
    Import("中国\tzhōng guó\n");
    // The range ends before the return at 3, so no run here has a \0 item and 3..7 stays plain.
    SelectionScope(first, 0, 3);
    Click(kRubyAddPerRunWidgetID);
    // The word entry covers 0..2 as one run, and 人, which no entry names, gets a separate run with
    // the dictionary's reading.
    EXPECT_EQ(Runs(first), (std::vector<std::string>{"ruby 0..2 \"zhōng guó\"", "ruby 2..3 \"rén\"", "plain 3..7"}));
    // Per character the map's reading is split, one item a character.
    Click(kRubyAddPerCharacterWidgetID);
    EXPECT_EQ(Runs(first), (std::vector<std::string>{"ruby 0..1 \"zhōng\"", "ruby 1..2 \"guó\"", "ruby 2..3 \"rén\"", "plain 3..7"}));
    // A reading of another number of items is passed over: the dictionary's readings are taken.
    Click(kRubyClearButtonWidgetID);
    // "Zhongguo" is one item for two characters, so it cannot be shared out between them.
    Import("中国\tZhongguo\n");
    Click(kRubyAddPerCharacterWidgetID);
    EXPECT_EQ(Runs(first), (std::vector<std::string>{"ruby 0..1 \"zhōng\"", "ruby 1..2 \"guó\"", "ruby 2..3 \"rén\"", "plain 3..7"}));
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(RubyPanelTest, SelectionEdgesKeepTheItemsOfTheCharactersOutside)
{
    Import("中国人\tA B C\n");
    struct Case {
        const char* what;
        int32 start, end;
        std::vector<std::string> runs;
    };
    // The runs over the first three characters (the paragraph's return and the next paragraph keep theirs).
    const Case cases[] = {
        {"the head cut off", 1, 3, {"ruby 0..1 \"A \"", "plain 1..3"}},
        {"the tail cut off", 0, 1, {"plain 0..1", "ruby 1..3 \"B C \""}},
        {"both cut off", 1, 2, {"ruby 0..1 \"A \"", "plain 1..2", "ruby 2..3 \"C \""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs the whole run back. The previous case left the scope on the selection,
        // so the document scope is chosen again before the ruby is added.
        Click(kRubyScopeDocumentWidgetID);
        Click(kRubyAddPerRunWidgetID);
        ASSERT_EQ(Runs(first)[0], "ruby 0..3 \"A B C\"");
        SelectionScope(first, c.start, c.end);
        Click(kRubyRemoveWidgetID);
        auto runs = Runs(first);
        // Only the leading runs are compared; the copy is cut to as many as the case lists.
        runs.resize(c.runs.size());
        EXPECT_EQ(runs, c.runs);
        // The run after the last one compared is the return's, which the word entry does not cover
        // and the cut must not touch.
        EXPECT_EQ(Runs(first).at(c.runs.size()), "ruby 3..4 \"\\0\"");
        EXPECT_EQ(docs.History().back(), "removeRuby");
    }
    EXPECT_TRUE(Alerts().empty());
    // Per run over part of a run: the part outside keeps its items, the selection gets ruby of its own.
    Click(kRubyScopeDocumentWidgetID);
    Click(kRubyAddPerRunWidgetID);
    SelectionScope(first, 1, 3);
    Click(kRubyClearButtonWidgetID);
    Click(kRubyAddPerRunWidgetID);
    // The old run's first item stays with 中 even though the entry it came from has been cleared:
    // the text is taken from the ruby in the story, not from the maps.
    EXPECT_EQ(Runs(first)[0], "ruby 0..1 \"A \"");
    EXPECT_EQ(Runs(first)[1], "ruby 1..3 \"guó rén\"");
}

// One item for three characters cannot be divided at a cut, so the removal fails as a whole
// instead of guessing which character owns "A".
TEST_F(RubyPanelTest, TooFewItemsForACutRunChangeNothing)
{
    Import("中国人\tA\n");
    Click(kRubyAddPerRunWidgetID);
    ASSERT_EQ(Runs(first)[0], "ruby 0..3 \"A\"");
    // One selection cuts off the tail and the other the head, so that both edges meet the missing
    // items.
    for (auto [start, end] : {std::pair{2, 3}, std::pair{0, 1}}) {
        SelectionScope(first, start, end);
        const std::string before = docs.Dump();
        // Selecting and choosing the scope may log too; clearing here leaves only the removal's
        // alerts and sequence entries for the exact comparisons below.
        d::ClearLogs(driver);
        Click(kRubyRemoveWidgetID);
        EXPECT_EQ(Alerts(), (std::vector<std::string>{"information: WRONG size", "information: WRONG!"}));
        EXPECT_EQ(docs.Dump(), before);
        // Both entries are expected, in this order. The rollback to the mark is what keeps the
        // dump equal to the one taken before.
        EXPECT_EQ(Sequences(), (std::vector<std::string>{"ended \"removeRuby\"", "rolled back \"removeRuby\" to its mark"}));
    }
}

TEST_F(RubyPanelTest, PerCharacterSelectionKeepsTheItemsOfTheCharactersOutside)
{
    // The edges of the selection are settled as per run: each part outside keeps its own characters' items.
    const UID people = Story(3, "中国人民");
    Click(kRubyAddPerRunWidgetID);
    // Five items: four characters and the closing return, all in one run because no word entry
    // divides them.
    ASSERT_EQ(Runs(people), std::vector<std::string>{"ruby 0..5 \"zhōng guó rén mín \\0\""});
    SelectionScope(people, 1, 3);
    Click(kRubyAddPerCharacterWidgetID);
    // The selection 1..3 splits the old run in three. Character 0 keeps its item, 国 and 人 get runs
    // of their own, and 3..5 keeps the two items of 民 and the return.
    EXPECT_EQ(Runs(people), (std::vector<std::string>{"ruby 0..1 \"zhōng \"", "ruby 1..2 \"guó\"", "ruby 2..3 \"rén\"",
                                                      "ruby 3..5 \"mín \\0 \""}));

    // A word of the user's: the same for its items.
    Import("中国人\tA B C\n");
    // The scope still stands on the selection from the first half of the test, so it has to go
    // back to the document before ruby is added to the other story.
    Click(kRubyScopeDocumentWidgetID);
    Click(kRubyAddPerRunWidgetID);
    SelectionScope(first, 1, 2);
    Click(kRubyAddPerCharacterWidgetID);
    // 国 on its own is not a key of the word map, so it takes the dictionary's "guó", while its
    // neighbours keep the user's items A and C.
    EXPECT_EQ(Runs(first), (std::vector<std::string>{"ruby 0..1 \"A \"", "ruby 1..2 \"guó\"", "ruby 2..3 \"C \"", "ruby 3..4 \"\\0\"",
                                                     "ruby 4..7 \"nǐ hǎo \\0\""}));
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(RubyPanelTest, KeepOptionsAndStyleFilters)
{
    const UID third = Story(3, "中a1。\r中国\r人\r中");
    const UID body = styles.Create(kParagraphStyle, "Body");
    // Story 3 has paragraphs at 0..5, 5..8, 8..10 and 10..12. Body goes on the second and the
    // last, which leaves an unstyled paragraph between two that match.
    styles.Apply(third, 5, 7, body, false);
    styles.Apply(third, 10, 11, body, false);
    Click(kRubyKeepNumbersWidgetID);
    Click(kRubyKeepPunctuationWidgetID);
    // Any text selection in the story will do: it enables the story radio, and the scope then
    // takes in the whole story, not just character 0.
    docs.SelectText(third, 0, 1);
    Click(kRubyScopeStoryWidgetID);
    Click(kRubyAddPerRunWidgetID);
    // The five items belong to 中, a, 1, 。 and the return. The full stop becomes \0 although
    // punctuation is to be kept, because in a run the numbers option comes before it.
    EXPECT_EQ(Runs(third)[0], "ruby 0..5 \"zhōng \\0 1 \\0 \\0\"");  // numbers decide alone in a run
    Click(kRubyAddPerCharacterWidgetID);
    EXPECT_EQ(Runs(third)[2], "ruby 2..3 \"1\"");
    EXPECT_EQ(Runs(third)[3], "ruby 3..4 \"。\"");  // any option that names the class keeps it
    // A paragraph filter: per character, only the paragraphs of the style get ruby (a character met again in a
    // later range reads the same).
    Click(kRubyScopeDocumentWidgetID);
    // The ruby of the first half must go first, or paragraphs the filter leaves out would still
    // show it.
    Click(kRubyRemoveWidgetID);
    Check(kRubyParaFilterWidgetID, true);
    Click(kRubyRefreshParaStylesWidgetID);  // Body came after the panel was shown
    d::ChooseEntry(driver, {kRubyParaStyleWidgetID, ""}, "Body");
    Click(kRubyAddPerCharacterWidgetID);
    // Only 5..7 and 10..11 get ruby. The returns at 7 and 11 stay plain here, whereas an
    // unfiltered per-character add gives a return a ruby with no text.
    EXPECT_EQ(Runs(third), (std::vector<std::string>{"plain 0..5", "ruby 5..6 \"zhōng\"", "ruby 6..7 \"guó\"", "plain 7..10",
                                                     "ruby 10..11 \"zhōng\"", "plain 11..12"}));
    EXPECT_EQ(Runs(first), std::vector<std::string>{"plain 0..7"});
}

// The style lists are not live: a style made while the panel is shown can be chosen only after a
// refresh, and the refresh must not reset the entry already chosen.
TEST_F(RubyPanelTest, StyleListsAreRefreshedOnRequestKeepingTheirChoice)
{
    styles.Create(kCharacterStyle, "Emphasis");
    // The filter is switched on first, so that the failure below comes from the missing entry and
    // not from a disabled drop-down.
    Check(kRubyCharFilterWidgetID, true);
    EXPECT_THROW(d::ChooseEntry(driver, {kRubyCharStyleWidgetID, ""}, "Emphasis"), d::UIError);
    Click(kRubyRefreshCharStylesWidgetID);
    d::ChooseEntry(driver, {kRubyCharStyleWidgetID, ""}, "Emphasis");
    styles.Create(kCharacterStyle, "Strong");
    Click(kRubyRefreshCharStylesWidgetID);
    EXPECT_EQ(Describe(kRubyCharStyleWidgetID), "0x2E4DCB drop-down \"Emphasis\"");
    d::ChooseEntry(driver, {kRubyCharStyleWidgetID, ""}, "Strong");
}

TEST_F(RubyPanelTest, FailuresAndCancelsLeaveTheDocumentAsItWas)
{
    // The document gets ruby first, so that a removal that went wrong would have something to
    // lose.
    Click(kRubyAddPerRunWidgetID);
    const std::string withRuby = docs.Dump();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        WidgetID button;
        std::vector<std::string> alerts;
    };
    // The order matters: the fourth case arranges nothing and uses the story scope and the missing
    // selection left by the third. In that same state an add alerts, while a removal ends
    // silently.
    const Case cases[] = {
        {"cancelling an add at the second story", [&] { d::CancelProgressAt(driver, 1, "Ruby"); }, kRubyAddPerCharacterWidgetID, kWrong},
        {"cancelling a removal at the second story", [&] { d::CancelProgressAt(driver, 1, "removeRuby"); }, kRubyRemoveWidgetID, kWrong},
        {"adding to the story of a selection that went away",
         [&] {
             docs.SelectText(first, 0, 1);
             Click(kRubyScopeStoryWidgetID);
             docs.Deselect();
         },
         kRubyAddPerRunWidgetID, kWrong},
        {"removing from the story of a selection that went away", [] {}, kRubyRemoveWidgetID, {}},
        {"removing from an insertion point",
         [&] {
             docs.SelectText(first, 0, 1);
             Click(kRubyScopeSelectionWidgetID);
             docs.SelectText(first, 1, 1);
         },
         kRubyRemoveWidgetID, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Taken after the case is arranged, so that changes of selection and scope are not counted
        // as the operation's doing.
        const std::string before = docs.Dump();
        const auto history = docs.History();
        d::ClearLogs(driver);
        Click(c.button);
        EXPECT_EQ(Alerts(), c.alerts);
        EXPECT_EQ(docs.Dump(), before);
        // The history is compared only where an alert is expected. A removal that finds no ruby
        // can still add its "removeRuby" step, as the test without a dictionary shows.
        if (!c.alerts.empty()) {
            EXPECT_EQ(docs.History(), history);
        }
    }
    docs.Deselect();
    EXPECT_EQ(docs.Dump(), withRuby);
}

class RubyWithoutDictionaryTest : public ChineseToolsFixture {
protected:
    // Set in the constructor, which googletest runs before SetUp, so the flag already holds when
    // the base fixture sets itself up.
    RubyWithoutDictionaryTest() { withDictionary = false; }
};

TEST_F(RubyWithoutDictionaryTest, AddingFailsAndChangesNothing)
{
    const UID story = Story(1, "中国人");
    d::ChooseAction(driver, kActionOpenToolbox);
    d::Click(driver, {WidgetID(), "Chinese ruby"});
    d::ClearLogs(driver);
    const std::string before = docs.Dump();
    for (WidgetID add : {kRubyAddPerRunWidgetID, kRubyAddPerCharacterWidgetID}) {
        Click(add);
        EXPECT_EQ(docs.Dump(), before);
    }
    // The log was cleared once, before the loop, so it holds one alert for each of the two
    // buttons.
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"information: WRONG!", "information: WRONG!"}));
    EXPECT_TRUE(Runs(story).empty());
    // Removing needs no dictionary.
    Click(kRubyRemoveWidgetID);
    // The step is recorded although the story had no ruby to take away.
    EXPECT_EQ(docs.History().back(), "removeRuby");
}

}  // namespace
