// Book-scale work, one case at one or more sizes per run, each printed as one JSON line:
//
//   ruby        per-character ruby over one story of N pseudo-random characters of U+4E00..U+9FA5, through
//               the ruby panel's worker in its named sequence (scope document, pinyin), then the undo of
//               that step ("ruby_undo"), both warm (the step and its undo made once unreported first, then a step
//               of one character made, undone and made again, so that nothing is left to redo); with
//               the step's minor page faults and heap growth;
//   find        find-all of a literal and of a GREP pattern over a story of N characters through the find
//               engine ("find_literal", "find_grep"), each beside PCRE2 (32-bit) matching the same pattern
//               over the same UTF-32 buffer directly ("peer": "pcre2"); both sides alternate R rounds in this
//               process after one warm-up round each, one line per side and round;
//   change      change-all of N * 3 / 100 hits in such a story (one command in a named sequence, undone between
//               rounds), beside one pcre2_substitute pass over the same buffer, alternating as find does; with
//               the step's minor page faults and heap growth;
//   attribute   a point size (14 or 15, by turns) set on 10 characters at pseudo-random places of a story of N
//               characters with per-character ruby (the ruby step is setup), K = 40 (or R) lone commands, each
//               recording its undo step; per-step CPU time (min, median) beside one memcpy of the story's
//               per-character runs held flat ("peer": "memcpy"): the least any step proportional to the
//               story (a snapshot, a comparison of before and after) costs;
//   samechange  change-all of 1,000 hits of 汉字 to 漢字 and back (same length) in a story of N characters
//               with per-character ruby (one command in a named sequence a round, K = 6 rounds), beside one
//               pcre2_substitute pass over the same buffer, alternating; with each round's minor page faults
//               and heap growth (the undo steps keep the leaves a round copies);
//   save        a document of one story of N characters with per-character ruby (the ruby step is setup), in a
//               host with both plug-ins loaded as a user's session has them (the toolbox's document-saved
//               handler lists the document's fonts in each save), saved to a file as the driver saves (written
//               once, read back, renamed into place) and that file loaded again (opened and closed), beside
//               nlohmann::json parsing the same file into its values, dumping them and writing them to a file
//               ("nlohmann": the JSON library's DOM built, dumped and freed). The three alternate R rounds in
//               this process after one unreported warm-up round each. Lines: "save" (ours; beside it "load",
//               the load of the same file) and "saveload" (ours: the save and the load of a round; beside it
//               "nlohmann"), with the file's size;
//   save_no_toolbox  the same rounds with the reading dictionary alone loaded (the toolbox never opened): only
//               "save" lines, of side "no_toolbox", to run in turn with "save" and set beside its "save" lines;
//   type        K = 200 single characters typed at pseudo-random places into a story of N characters, one
//               insert command each, then as many undos as the history keeps ("type_undo"); per-edit CPU
//               time (min, median) beside one insert into a flat UTF-32 string of the same text at the same
//               places ("peer": "memmove"), the cost of moving the story's tail once;
//   penrose     a kite-and-dart tiling of a 1000 x 800 rectangle through the geometry dialog of the loaded
//               plug-in, the size being the edge length (each tile a page item, one undo step), beside the
//               generator the dialog calls, run alone over the same selection ("generator": the same tiles
//               as outlines, no page items). The two alternate R rounds (default 5); between rounds the tiling
//               is undone ("penrose_undo") and dropped from the history, so that the dialog's later rounds
//               run warm, on memory the process holds already, as the generator's do. The first round's
//               dialog, on memory fresh from the system, is reported apart ("penrose_first"), beside the CPU
//               time the system takes to map and populate as many bytes afresh ("fresh_memory", items: MiB).
//               In the last round every other tile is deleted in one command ("penrose_delete") and that
//               undone. Each line gives its side's fastest round, with the CPU time min, median and max over the
//               rounds ("per_step_us_*").
//
// Times are the process's CPU time (and wall time) of the step alone, setup excluded; peak_mib is the
// process's peak resident memory once the step is done. Without --sizes each case runs at its smallest size.
//
//   book_scale_bench [--case ruby|find|change|attribute|samechange|save|save_no_toolbox|penrose|type|all] [--sizes 10000,100000,1000000] [--rounds R]
//   bench/book_scale.py runs every case at three sizes, repeated, beside the peers.
#define PCRE2_CODE_UNIT_WIDTH 32
#include <nlohmann/json.hpp>
#include <pcre2.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "Documents.h"
#include "UIDriver.h"
#include "common/CommandSequence.h"
#include "common/FindEngine.h"
#include "common/PageItemCommands.h"
#include "dictionary/IGlossbankData.h"
#include "host/core/CreateObject.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextModel.h"
#include "host/styles/ITextAttributes.h"
#include "host/ui/UIIDs.h"
#include "common/ids/GalleywareID.h"
#include "tools/chinese/RubyAddRemove.h"
#include "tools/chinese/RubyAttributes.h"
#include "tools/chinese/RubyDictionaries.h"
#include "tools/penrose/PenroseSelection.h"

namespace d = host::driver;

namespace {

struct Clock {
    double cpu = 0;
    double wall = 0;
};

Clock Now()
{
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const auto wall = std::chrono::steady_clock::now().time_since_epoch();
    return {cpu.tv_sec * 1e3 + cpu.tv_nsec / 1e6, std::chrono::duration<double, std::milli>(wall).count()};
}

double PeakMiB()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Starts the process's peak resident memory afresh from what it holds now, so that one case's peak is not
// another's.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One measurement: the case, whose figure it is, the size, the step's times, what it made and the process's
// peak (none for a peer that runs inside this process).
void Report(const std::string& name, const std::string& side, double size, const Clock& from, const Clock& to,
            std::size_t items, const std::map<std::string, std::string>& extra = {})
{
    const std::string peak = side == "ours" ? std::to_string(PeakMiB()) : "null";
    std::printf("{\"case\": \"%s\", \"side\": \"%s\", \"size\": %.10g, \"cpu_ms\": %.3f, \"wall_ms\": %.3f, "
                "\"items\": %zu, \"peak_mib\": %s",
                name.c_str(), side.c_str(), size, to.cpu - from.cpu, to.wall - from.wall, items, peak.c_str());
    for (const auto& [key, value] : extra) std::printf(", \"%s\": %s", key.c_str(), value.c_str());
    std::printf("}\n");
    std::fflush(stdout);
}

// What the process has taken from the kernel and malloc so far: minor page faults (fresh pages handed to it)
// and the bytes malloc holds for it.
struct MemoryUse {
    long faults = 0;
    double heapKiB = 0;
};

MemoryUse MemoryNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const struct mallinfo2 heap = mallinfo2();
    return {usage.ru_minflt, static_cast<double>(heap.uordblks + heap.hblkhd) / 1024.0};
}

// The faults and heap growth between two readings, as JSON fields.
std::map<std::string, std::string> MemoryDelta(const MemoryUse& from, const MemoryUse& to)
{
    return {{"minor_faults", std::to_string(to.faults - from.faults)}, {"heap_growth_kib", std::to_string(to.heapKiB - from.heapKiB)}};
}

void Require(bool condition, const std::string& what)
{
    if (!condition) throw std::runtime_error(what);
}

// The same pseudo-random CJK text as bench/peers/pinyin_pro.js makes (32-bit LCG, one character per step).
std::u32string RubyText(std::size_t n)
{
    std::u32string text;
    text.reserve(n);
    std::uint32_t seed = 20200101u;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += static_cast<char32_t>(0x4E00 + (seed >> 8) % (0x9FA5 - 0x4E00 + 1));
    }
    return text;
}

// FNV-1a over the code points, so that a peer can show it converted the same text.
std::string TextHash(const std::u32string& text)
{
    std::uint32_t h = 2166136261u;
    for (char32_t c : text) h = (h ^ static_cast<std::uint32_t>(c)) * 16777619u;
    return "\"" + std::to_string(h) + "\"";
}

// Mixed Chinese and Latin paragraphs of n characters (the final return included) in which the word 汉字
// occurs every 33 1/3 characters: n * 3 / 100 times.
std::u32string MixedText(std::size_t n)
{
    const std::u32string pieces[] = {U"排版中文字符", U" ruby text ", U"文章", U"12345", U"，", U"Typesetting "};
    std::u32string out;
    out.reserve(n);
    const std::size_t hits = n * 3 / 100;
    std::size_t placed = 0;
    std::uint32_t seed = 12345;
    while (out.size() + 1 < n) {
        if (placed < hits && out.size() * 100 >= placed * 10000 / 3) {
            out += U"汉字";
            ++placed;
            continue;
        }
        seed = seed * 1103515245u + 12345u;
        out += pieces[(seed >> 16) % 6];
        if ((seed >> 8) % 13 == 0) out += U'\r';
    }
    out.resize(n - 1);
    out += U'\r';
    return out;
}

// The plug-ins a case's host loads: none, the reading dictionary alone (the toolbox never opened), or both, as a
// user's session does.
enum class PlugIns { kNone, kDictionary, kBoth };

// A host with one document holding `text` in one story (its final return is the story's own).
struct StoryDocument {
    explicit StoryDocument(const std::u32string& text, PlugIns plugIns)
    {
        if (plugIns == PlugIns::kBoth) {
            driver.LoadAll();
        } else if (plugIns == PlugIns::kDictionary) {
            driver.Load("Glossbank2020");
        }
        docs.New("Book", 612, 792);
        docs.AddSpread(1);
        const std::u32string_view body = std::u32string_view(text).substr(0, text.size() - (text.back() == U'\r'));
        const UID frame = docs.AddTextFrame(1, PMRect(0, 0, 600, 780), host::unicode::EncodeUTF8(body));
        story = InterfacePtr<ITextModel>(UIDRef(docs.Front(), docs.StoryOf(frame)), UseDefaultIID());
        Require(story && story->TotalLength() == static_cast<int32>(text.size()), "the story was not made");
    }
    d::Driver driver;
    d::Documents docs{driver};
    InterfacePtr<ITextModel> story;
};

void Ruby(std::size_t n)
{
    std::u32string text = RubyText(n);
    const std::string hash = TextHash(text);
    text += U'\r';
    StoryDocument doc(text, PlugIns::kDictionary);
    InterfacePtr<IGlossbankData> dictionary(GetExecutionContextSession(), IID_IGLOSSBANKDATA);
    Require(dictionary != nullptr, "no reading dictionary");
    RubyDictionaries maps;
    std::size_t steps = doc.docs.History().size();
    // The step and its undo once unreported, so that the step measured runs warm (the dictionary's indexes
    // built, the lists of values met, the memory taken), as the peer's measured call does. Then a step of one
    // character, undone and made again: the warming step is no longer there to redo, so the step measured sets
    // none aside (a step keeps the redo steps it drops until the history changes, for its roll back) and finds its
    // memory free, as a first step does.
    RunInCommandSequence([&] { return static_cast<int>(RubyCharDocument(maps, dictionary.get(), RubyAddOptions{})); },
                         PMString("AddRuby"));
    Require(doc.docs.History().size() == steps + 1 && doc.docs.Undo() && doc.docs.History().size() == steps, "the warming step failed");
    InterfacePtr<ITextModelCmds> commands(doc.story.get(), IID_ITEXTMODELCMDS);
    RunInCommandSequence([&] { return static_cast<int>(ApplyRubyToCharacter(doc.story.get(), commands.get(), 0, WideString(U"x"))); },
                         PMString("AddRuby"));
    Require(doc.docs.History().size() == ++steps && doc.docs.Undo() && doc.docs.Redo() && doc.docs.RedoHistory().empty(),
            "the step of one character failed");

    const MemoryUse before = MemoryNow();
    const Clock start = Now();
    RunInCommandSequence([&] { return static_cast<int>(RubyCharDocument(maps, dictionary.get(), RubyAddOptions{})); },
                         PMString("AddRuby"));
    const Clock done = Now();
    const auto memory = MemoryDelta(before, MemoryNow());
    Require(doc.docs.History().size() == steps + 1 && doc.docs.History().back() == "AddRuby", "the ruby step failed");
    auto extra = memory;
    extra["text_hash"] = hash;
    Report("ruby", "ours", double(n), start, done, n, extra);

    const Clock undoStart = Now();
    Require(doc.docs.Undo(), "the undo failed");
    const Clock undone = Now();
    Require(doc.docs.History().size() == steps, "the ruby step was not undone");
    Report("ruby_undo", "ours", double(n), undoStart, undone, n);
}

// A story of `text` (its final return is added) with ruby on every character, as the ruby step of the ruby
// case makes it: the setup of the cases that edit a story with per-character ruby (the reading dictionary
// loaded, and the toolbox too with PlugIns::kBoth).
struct RubyStory {
    explicit RubyStory(const std::u32string& text, PlugIns plugIns = PlugIns::kDictionary) : doc(text + U'\r', plugIns)
    {
        InterfacePtr<IGlossbankData> dictionary(GetExecutionContextSession(), IID_IGLOSSBANKDATA);
        Require(dictionary != nullptr, "no reading dictionary");
        RubyDictionaries maps;
        const std::size_t steps = doc.docs.History().size();
        RunInCommandSequence([&] { return static_cast<int>(RubyCharDocument(maps, dictionary.get(), RubyAddOptions{})); },
                             PMString("AddRuby"));
        Require(doc.docs.History().size() == steps + 1, "the ruby step failed");
    }
    StoryDocument doc;
};

// The minimum, median and maximum of per-step times, as JSON fields.
std::map<std::string, std::string> PerStep(std::vector<double> ms);

// How many measured rounds the find and change cases run each side, after one unmeasured warm-up round each;
// the attribute case's edits when given (at most 40).
int gRounds = 5;
bool gRoundsGiven = false;

void Attribute(std::size_t n)
{
    RubyStory ruby(RubyText(n));
    StoryDocument& doc = ruby.doc;
    InterfacePtr<ITextModelCmds> commands(doc.story.get(), IID_ITEXTMODELCMDS);
    Require(commands != nullptr, "no text commands");
    // The per-character runs held flat, 12 bytes a character: copying them once is the least that any step
    // proportional to the story (a snapshot, a comparison of before and after) costs.
    struct FlatRun {
        std::int32_t length;
        std::uint32_t style;
        std::uint32_t overrides;
    };
    std::vector<FlatRun> flat(n, FlatRun{1, 0, 0}), changed = flat;
    const int kEdits = gRoundsGiven ? std::min(gRounds, 40) : 40;  // each an undo step, within what the history keeps
    constexpr int32 kSpan = 10;
    std::uint32_t seed = 777u;
    std::vector<double> ours, peer;
    Clock oursTotal, peerTotal;  // summed over the steps
    std::size_t copied = 0;
    const std::size_t steps = doc.docs.History().size();
    for (int k = 0; k < kEdits; ++k) {
        seed = seed * 1103515245u + 12345u;
        const auto at = static_cast<int32>((seed >> 4) % static_cast<std::uint32_t>(n - kSpan));
        InterfacePtr<IAttrRealValue> size(CreateObject2<IAttrRealValue>(kTextAttrPointSizeBoss));
        size->Set(14 + k % 2);
        InterfacePtr<ITextAttribute> attribute(size.get(), UseDefaultIID());
        auto list = AttributeBossListPtr(new AttributeBossList);
        list->ApplyAttribute(attribute.get());
        InterfacePtr<ICommand> cmd(commands->ApplyCmd(at, kSpan, list, kCharAttrStrandBoss));
        const Clock before = Now();
        Require(cmd && CmdUtils::ProcessCommand(cmd.get()) == kSuccess, "a point size change failed");
        const Clock after = Now();
        ours.push_back(after.cpu - before.cpu);
        oursTotal.cpu += after.cpu - before.cpu;
        oursTotal.wall += after.wall - before.wall;

        for (int32 i = 0; i < kSpan; ++i) changed[static_cast<std::size_t>(at + i)].style = 14 + k % 2;
        const Clock peerBefore = Now();
        std::memcpy(flat.data(), changed.data(), n * sizeof(FlatRun));
        const Clock peerAfter = Now();
        peer.push_back(peerAfter.cpu - peerBefore.cpu);
        peerTotal.cpu += peerAfter.cpu - peerBefore.cpu;
        peerTotal.wall += peerAfter.wall - peerBefore.wall;
        copied += flat[static_cast<std::size_t>(at)].style == static_cast<std::uint32_t>(14 + k % 2);
    }
    Require(doc.docs.History().size() == steps + kEdits, "a point size change recorded no undo step");
    Require(copied == static_cast<std::size_t>(kEdits), "the flat runs were not copied");
    Report("attribute", "ours", double(n), {}, oursTotal, kEdits, PerStep(ours));
    Report("attribute", "memcpy", double(n), {}, peerTotal, kEdits, PerStep(peer));
}

// N pseudo-random characters of U+4E00..U+9FA5 with 汉字 at 1,000 places spread evenly.
std::u32string TextWithWords(std::size_t n, std::size_t words)
{
    std::u32string text = RubyText(n);
    for (std::size_t w = 0; w < words; ++w) text.replace(w * (n / words), 2, U"汉字");
    return text;
}

// PCRE2 over the buffer as the find engine compiles it: UTF, Unicode properties, multiline, any newline.
struct Pcre2 {
    explicit Pcre2(const std::u32string& pattern)
    {
        pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(cc, PCRE2_NEWLINE_ANY);
        int code = 0;
        PCRE2_SIZE offset = 0;
        re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                           PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF, &code, &offset, cc);
        pcre2_compile_context_free(cc);
        Require(re != nullptr, "PCRE2 refused the pattern");
        pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);
        md = pcre2_match_data_create_from_pattern(re, nullptr);
    }
    ~Pcre2()
    {
        pcre2_match_data_free(md);
        pcre2_code_free(re);
    }
    std::size_t FindAll(const std::u32string& text) const
    {
        std::vector<std::pair<PCRE2_SIZE, PCRE2_SIZE>> hits;
        const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
        PCRE2_SIZE at = 0;
        while (pcre2_match(re, subject, text.size(), at, PCRE2_NOTEMPTY, md, nullptr) >= 0) {
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
            hits.emplace_back(ov[0], ov[1]);
            at = ov[1];
        }
        return hits.size();
    }
    pcre2_code* re = nullptr;
    pcre2_match_data* md = nullptr;
};


void Find(std::size_t n)
{
    const std::u32string text = MixedText(n);
    StoryDocument doc(text, PlugIns::kNone);
    const TextRangeRecord whole(0, doc.story->TotalLength());
    struct Search {
        const char* name;
        std::string ours;
        std::u32string pcre;
        bool grep;
    };
    const Search searches[] = {{"find_literal", "汉字", U"\\x{6C49}\\x{5B57}", false},
                               {"find_grep", "~K+", U"\\p{Han}+", true}};
    for (const Search& s : searches) {
        const WideString pattern{std::string_view(s.ours)};
        const Pcre2 direct(s.pcre);
        // Both sides alternate in this process, each warmed by one round that is not reported.
        for (int round = -1; round < gRounds; ++round) {
            TextRangeList hits;
            const Clock start = Now();
            const int32 result = s.grep ? FindAllGrep(hits, pattern, doc.story.get(), &whole, nullptr, nullptr, 1, 1, 1, 1, 1, 1, 1, 1)
                                        : FindAllText(hits, pattern, doc.story.get(), &whole, nullptr, nullptr, 1, 1, 1, 1,
                                                      1, 1, 0, 1, 1, 1);
            const Clock done = Now();
            Require(result == 0, std::string(s.name) + " failed");

            const Clock peerStart = Now();
            const std::size_t peerHits = direct.FindAll(text);
            const Clock peerDone = Now();
            Require(peerHits == hits.size(), std::string(s.name) + ": PCRE2 found " + std::to_string(peerHits) +
                                                 " hits, the find engine " + std::to_string(hits.size()));
            if (round < 0) continue;
            Report(s.name, "ours", double(n), start, done, hits.size());
            Report(s.name, "pcre2", double(n), peerStart, peerDone, peerHits);
        }
    }
}

// Change-all of `find` to `change` over the whole story: one command in the sequence "Change All".
void ChangeAll(ITextModel* story, const WideString& find, const WideString& change)
{
    RunInCommandSequence(
        [&] {
            ResetFindChangeOptions();
            SetFindChangeFlags(0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1);
            SetFindChangeStrings(0, &find, &change);
            const TextRangeRecord whole(0, story->TotalLength());
            const int32 result = ChangeAllInRange(story, &whole);
            ResetFindChangeOptions();
            return static_cast<int>(result);
        },
        PMString("Change All"));
}

// One pcre2_substitute global pass of `pattern` over `text` into `out`: the substitutions made.
int Substitute(const Pcre2& pattern, const std::u32string& text, const std::u32string& literal, std::u32string& out)
{
    PCRE2_SIZE outLength = out.size();
    return pcre2_substitute(pattern.re, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, PCRE2_SUBSTITUTE_GLOBAL,
                            nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(literal.data()), literal.size(),
                            reinterpret_cast<PCRE2_UCHAR*>(out.data()), &outLength);
}

void Change(std::size_t n)
{
    const std::u32string text = MixedText(n);
    StoryDocument doc(text, PlugIns::kNone);
    const WideString find{std::string_view("汉字")};
    const WideString change{std::string_view("汉语文字")};
    const std::size_t expected = n * 3 / 100;
    const std::size_t steps = doc.docs.History().size();
    const Pcre2 direct(U"\\x{6C49}\\x{5B57}");
    const std::u32string literal = U"汉语文字";
    std::u32string out(text.size() + 2 * expected + 16, U'\0');

    // Each round: our change-all (one undo step), its undo outside the timing, then one pcre2_substitute pass
    // over the same buffer; one unreported warm-up round first.
    for (int round = -1; round < gRounds; ++round) {
        const MemoryUse memoryBefore = MemoryNow();
        const Clock start = Now();
        ChangeAll(doc.story.get(), find, change);
        const Clock done = Now();
        const MemoryUse memoryAfter = MemoryNow();
        Require(doc.docs.History().size() == steps + 1, "the change-all failed");
        Require(doc.story->TotalLength() == static_cast<int32>(n + 2 * expected),
                "the change-all changed " + std::to_string(doc.story->TotalLength() - int32(n)) + " characters too many");
        Require(doc.docs.Undo() && doc.story->TotalLength() == static_cast<int32>(n), "the undo of the change-all failed");

        const Clock peerStart = Now();
        const int count = Substitute(direct, text, literal, out);
        const Clock peerDone = Now();
        Require(count == static_cast<int>(expected), "pcre2_substitute changed " + std::to_string(count) + " hits");
        if (round < 0) continue;
        Report("change_all", "ours", double(n), start, done, expected, MemoryDelta(memoryBefore, memoryAfter));
        Report("change_all", "pcre2", double(n), peerStart, peerDone, static_cast<std::size_t>(count));
    }
}

void SameLengthChange(std::size_t n)
{
    constexpr std::size_t kWords = 1000;
    const std::u32string text = TextWithWords(n, kWords);
    RubyStory ruby(text);
    StoryDocument& doc = ruby.doc;
    const std::u32string words[] = {U"汉字", U"漢字"};
    const Pcre2 direct(U"\\x{6C49}\\x{5B57}");
    std::u32string out(text.size() + 16, U'\0');
    const std::size_t steps = doc.docs.History().size();
    // Each round changes the words of the round before back (汉字 to 漢字, then 漢字 to 汉字): every round finds
    // all of them; one unreported warm-up round first.
    for (int round = -1; round < gRounds; ++round) {
        const WideString find{std::u32string_view(words[(round + 1) % 2])};
        const WideString change{std::u32string_view(words[(round + 2) % 2])};
        const MemoryUse memoryBefore = MemoryNow();
        const Clock start = Now();
        ChangeAll(doc.story.get(), find, change);
        const Clock done = Now();
        const auto memory = MemoryDelta(memoryBefore, MemoryNow());
        Require(doc.docs.History().size() > steps && doc.docs.History().back() == "Change All", "the change-all recorded no step");
        for (std::size_t w = 0; w < kWords; ++w) {
            Require(doc.story->GetChar(static_cast<int32>(w * (n / kWords))) == change[0], "a hit was not changed");
        }
        Require(doc.story->TotalLength() == static_cast<int32>(n + 1), "the change-all changed the story's length");

        const std::u32string literal = U"漢字";
        const Clock peerStart = Now();
        const int count = Substitute(direct, text, literal, out);
        const Clock peerDone = Now();
        Require(count == static_cast<int>(kWords), "pcre2_substitute changed " + std::to_string(count) + " hits");
        if (round < 0) continue;
        Report("change_same_length", "ours", double(n), start, done, kWords, memory);
        Report("change_same_length", "pcre2", double(n), peerStart, peerDone, static_cast<std::size_t>(count));
    }
}

// With `toolbox`, both plug-ins are loaded, as in a user's session: the toolbox's document-saved handler runs in
// each save. Without, only the reading dictionary: the rounds do the same, and only the save is reported ("save",
// side "no_toolbox"), so that the two can be run in turn and set side by side.
void SaveLoad(std::size_t n, bool toolbox)
{
    RubyStory ruby(RubyText(n), toolbox ? PlugIns::kBoth : PlugIns::kDictionary);
    StoryDocument& doc = ruby.doc;
    const auto folder = std::filesystem::temp_directory_path() / ("book-scale-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "book.doc";
    const auto peerFile = folder / "peer.json";
    for (int round = -1; round < gRounds; ++round) {
        const Clock start = Now();
        doc.docs.Save(file);
        const Clock saved = Now();
        doc.docs.Load(file);
        const Clock loaded = Now();
        Require(doc.docs.OpenCount() == 2, "the load opened no document");
        doc.docs.Close();
        Require(doc.docs.OpenCount() == 1, "the loaded document did not close");
        const auto bytes = std::filesystem::file_size(file);

        std::size_t dumped = 0;
        const Clock peerStart = Now();
        {
            std::ifstream in(file, std::ios::binary);
            const nlohmann::json value = nlohmann::json::parse(in);
            const std::string text = value.dump();
            std::ofstream out(peerFile, std::ios::binary);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.close();
            Require(out.good(), "the peer could not write its file");
            dumped = text.size();
        }
        const Clock peerDone = Now();
        // The same values with their keys sorted: as many bytes, less the file's closing line break.
        Require(dumped + 1 == bytes, "the peer wrote " + std::to_string(dumped) + " bytes of a file of " + std::to_string(bytes));
        if (round < 0) continue;
        const std::map<std::string, std::string> size = {{"file_mib", std::to_string(static_cast<double>(bytes) / (1 << 20))}};
        if (!toolbox) {
            Report("save", "no_toolbox", double(n), start, saved, n, size);
            continue;
        }
        Report("save", "ours", double(n), start, saved, n, size);
        Report("save", "load", double(n), saved, loaded, n, size);
        Report("saveload", "ours", double(n), start, loaded, n, size);
        Report("saveload", "nlohmann", double(n), peerStart, peerDone, n, size);
    }
    std::filesystem::remove_all(folder);
}

// The minimum, median and maximum of per-step times, as JSON fields.
std::map<std::string, std::string> PerStep(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms.empty() ? 0 : ms[ms.size() / 2];
    return {{"per_step_us_min", std::to_string(ms.empty() ? 0 : ms.front() * 1e3)},
            {"per_step_us_median", std::to_string(median * 1e3)},
            {"per_step_us_max", std::to_string(ms.empty() ? 0 : ms.back() * 1e3)}};
}

void Type(std::size_t n)
{
    const std::u32string text = MixedText(n);
    StoryDocument doc(text, PlugIns::kNone);
    InterfacePtr<ITextModelCmds> commands(doc.story.get(), IID_ITEXTMODELCMDS);
    Require(commands != nullptr, "no text commands");
    constexpr std::size_t kEdits = 200;
    std::vector<int32> places;
    std::uint32_t seed = 424242u;
    for (std::size_t k = 0; k < kEdits; ++k) {
        seed = seed * 1103515245u + 12345u;
        places.push_back(static_cast<int32>((seed >> 4) % static_cast<std::uint32_t>(n + k - 1)));  // before the last return
    }
    const WideString typed{std::string_view("字")};
    const std::size_t steps = doc.docs.History().size();
    std::vector<double> each;
    const Clock start = Now();
    for (int32 at : places) {
        const Clock before = Now();
        InterfacePtr<ICommand> cmd(commands->InsertCmd(at, typed));
        Require(cmd && CmdUtils::ProcessCommand(cmd.get()) == kSuccess, "an insert failed");
        each.push_back(Now().cpu - before.cpu);
    }
    const Clock done = Now();
    Require(doc.story->TotalLength() == static_cast<int32>(n + kEdits), "the inserts went missing");
    Report("type", "ours", double(n), start, done, kEdits, PerStep(each));

    const std::size_t undos = std::min(kEdits, doc.docs.History().size() - std::min(steps, doc.docs.History().size()));
    each.clear();
    const Clock undoStart = Now();
    for (std::size_t k = 0; k < undos; ++k) {
        const Clock before = Now();
        Require(doc.docs.Undo(), "an undo failed");
        each.push_back(Now().cpu - before.cpu);
    }
    const Clock undone = Now();
    Require(doc.story->TotalLength() == static_cast<int32>(n + kEdits - undos), "the undos did not take the inserts back");
    Report("type_undo", "ours", double(n), undoStart, undone, undos, PerStep(each));

    // One flat-string insert per edit at the same places: the tail of the story moved once each time.
    std::u32string flat = text;
    each.clear();
    const Clock peerStart = Now();
    for (int32 at : places) {
        const Clock before = Now();
        flat.insert(static_cast<std::size_t>(at), 1, U'字');
        each.push_back(Now().cpu - before.cpu);
    }
    const Clock peerDone = Now();
    Require(flat.size() == n + kEdits, "the flat inserts went missing");
    Report("type", "memmove", double(n), peerStart, peerDone, kEdits, PerStep(each));
}

// Maps `bytes` afresh and has the system populate them (as huge pages where it gives them), then gives them back.
void FreshMemory(std::size_t bytes)
{
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    Require(p != MAP_FAILED, "mmap failed");
    madvise(p, bytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    madvise(p, bytes, MADV_POPULATE_WRITE);
#else
    for (std::size_t i = 0; i < bytes; i += 4096) static_cast<volatile char*>(p)[i] = 1;
#endif
    munmap(p, bytes);
}

// The time of each round of a step, kept as from and to.
struct Rounds {
    std::vector<std::pair<Clock, Clock>> each;
    void Add(const Clock& from, const Clock& to) { each.emplace_back(from, to); }
    // The fastest round (by CPU time), as Report takes it.
    const std::pair<Clock, Clock>& Fastest() const
    {
        return *std::min_element(each.begin(), each.end(), [](const auto& a, const auto& b) {
            return a.second.cpu - a.first.cpu < b.second.cpu - b.first.cpu;
        });
    }
    // CPU time min, median and max over the rounds, as JSON fields.
    std::map<std::string, std::string> Fields() const
    {
        std::vector<double> ms;
        for (const auto& [from, to] : each) ms.push_back(to.cpu - from.cpu);
        return PerStep(ms);
    }
};

double ResidentMiB()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

void Penrose(double edge, int rounds)
{
    d::Driver driver;
    d::Documents docs{driver};
    driver.LoadAll();
    IDataBase* db = docs.New("Tiles", 1200, 1000);
    docs.AddSpread(1);
    const UID rect = docs.AddRectangle(1, PMRect(100, 100, 1100, 900));
    InterfacePtr<IHierarchy> item(UIDRef(db, rect), UseDefaultIID());
    const UID layer = item->GetSpreadLayerUID();
    docs.SelectItems({rect});
    auto ref = [](WidgetID id) { return d::WidgetRef{id, ""}; };
    d::ChooseAction(driver, kActionOpenToolbox);
    d::Click(driver, ref(WidgetID(kGalleywarePrefix + 0x323)));
    d::CloseWindow(driver, ref(kToolListWidgetID));
    d::SelectRow(driver, ref(kSelectionListWidgetID), "#1");
    d::SetChecked(driver, ref(WidgetID(kPenroseVariant1WidgetID.Get() + 2)), true);  // kites and darts
    char typed[32];
    std::snprintf(typed, sizeof typed, "%g", edge);
    d::TypeText(driver, ref(kPenroseEdgeWidgetID), typed);
    InterfacePtr<IHierarchy> items(db, layer, UseDefaultIID());

    Rounds generator, dialog, undo;
    std::size_t generated = 0, tiles = 0;
    Clock first, firstDone;
    double firstGrowthMiB = 0;
    for (int round = 0; round < rounds; ++round) {
        penrose::TilingStatus status;
        const Clock before = Now();
        const PenrosePolygonList outlines = GenerateKiteDartTilingEven(edge, nullptr, nullptr, &status);
        const Clock after = Now();
        Require(status.ok() && !outlines.empty(), "the generator refused the run");
        generated = outlines.size();
        generator.Add(before, after);

        const std::size_t steps = docs.History().size();
        const double resident = ResidentMiB();
        const Clock start = Now();
        d::Click(driver, ref(kPenroseTilingButtonWidgetID));
        const Clock done = Now();
        Require(docs.History().size() == steps + 1 && docs.History().back() == "Penrose Tiling", "the tiling failed");
        tiles = static_cast<std::size_t>(items->GetChildCount() - 1);
        Require(tiles == generated, "the dialog made " + std::to_string(tiles) + " tiles, the generator " + std::to_string(generated));
        if (round == 0) {
            std::tie(first, firstDone) = std::tie(start, done);
            firstGrowthMiB = ResidentMiB() - resident;
        } else {
            dialog.Add(start, done);
        }

        if (round == rounds - 1) {
            // Every other tile deleted in one command (a selection of half the tiling), then undone.
            UIDList half(db);
            for (int32 i = 1; i < items->GetChildCount(); i += 2) half.Append(items->GetChildUID(i));
            const Clock from = Now();
            Require(DeletePageItems(half) == 0, "the delete failed");
            const Clock to = Now();
            Require(items->GetChildCount() == static_cast<int32>(tiles + 1 - half.Length()), "the delete left tiles");
            Report("penrose_delete", "ours", edge, from, to, half.Length());
            Require(docs.Undo(), "the undo of the delete failed");
        }
        const Clock undoStart = Now();
        Require(docs.Undo(), "the undo failed");
        const Clock undone = Now();
        undo.Add(undoStart, undone);
        Require(items->GetChildCount() == 1, "the undo left tiles");
        // A step of its own (a scrap item deleted) drops the undone tiling from the history, and its records go.
        const UID scrap = docs.AddRectangle(1, PMRect(0, 0, 10, 10));
        Require(DeletePageItems(UIDList(UIDRef(db, scrap))) == 0 && docs.RedoHistory().empty(), "the step after the undo failed");
    }
    const auto perSecond = [](std::size_t n, const Rounds& r) {
        return std::to_string(n / ((r.Fastest().second.cpu - r.Fastest().first.cpu) / 1e3));
    };
    auto generatorFields = generator.Fields();
    generatorFields["tiles_per_cpu_s"] = perSecond(generated, generator);
    Report("penrose", "generator", edge, generator.Fastest().first, generator.Fastest().second, generated, generatorFields);
    Report("penrose_first", "ours", edge, first, firstDone, tiles, {{"resident_growth_mib", std::to_string(firstGrowthMiB)}});
    if (!dialog.each.empty()) {
        auto fields = dialog.Fields();
        fields["tiles_per_cpu_s"] = perSecond(tiles, dialog);
        Report("penrose", "ours", edge, dialog.Fastest().first, dialog.Fastest().second, tiles, fields);
    }
    Report("penrose_undo", "ours", edge, undo.Fastest().first, undo.Fastest().second, tiles, undo.Fields());
    // Last, so that its mapping is no part of the peaks above: the system's price for the first round's new bytes.
    const std::size_t fresh = static_cast<std::size_t>(std::max(firstGrowthMiB, 1.0) * 1024 * 1024);
    const Clock mapping = Now();
    FreshMemory(fresh);
    Report("penrose_first", "fresh_memory", edge, mapping, Now(), fresh >> 20);
    d::CloseWindow(driver, ref(kSelectionListWidgetID));
    driver.UnloadAll();
}

struct Case {
    std::function<void(double)> run;
    double smallest;
};

const std::map<std::string, Case>& Cases()
{
    static const std::map<std::string, Case> cases = {
        {"ruby", {[](double n) { Ruby(static_cast<std::size_t>(n)); }, 10'000}},
        {"find", {[](double n) { Find(static_cast<std::size_t>(n)); }, 10'000}},
        {"change", {[](double n) { Change(static_cast<std::size_t>(n)); }, 10'000}},
        {"attribute", {[](double n) { Attribute(static_cast<std::size_t>(n)); }, 10'000}},
        {"samechange", {[](double n) { SameLengthChange(static_cast<std::size_t>(n)); }, 10'000}},
        {"save", {[](double n) { SaveLoad(static_cast<std::size_t>(n), true); }, 10'000}},
        {"save_no_toolbox", {[](double n) { SaveLoad(static_cast<std::size_t>(n), false); }, 10'000}},
        {"penrose", {[](double edge) { Penrose(edge, gRounds + 1); }, 5}},
        {"type", {[](double n) { Type(static_cast<std::size_t>(n)); }, 10'000}},
    };
    return cases;
}

std::vector<double> ParseSizes(const std::string& list)
{
    std::vector<double> sizes;
    std::size_t at = 0;
    while (at <= list.size()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string word = list.substr(at, comma - at);
        std::size_t used = 0;
        const double size = std::stod(word, &used);
        if (used != word.size() || !(size > 0)) throw std::invalid_argument("bad size: " + word);
        sizes.push_back(size);
        at = comma + 1;
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string which = "all";
    std::vector<double> sizes;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--case" && i + 1 < argc) {
                which = argv[++i];
            } else if (arg == "--sizes" && i + 1 < argc) {
                sizes = ParseSizes(argv[++i]);
            } else if (arg == "--rounds" && i + 1 < argc) {
                gRounds = std::stoi(argv[++i]);
                gRoundsGiven = true;
                if (gRounds < 1) throw std::invalid_argument("--rounds must be at least 1");
            } else {
                std::fprintf(stderr, "usage: %s [--case ruby|find|change|attribute|samechange|save|save_no_toolbox|penrose|type|all] [--sizes N,N,...] [--rounds R]\n", argv[0]);
                return 2;
            }
        }
        if (which != "all" && !Cases().count(which)) throw std::invalid_argument("no case " + which);
        if (which == "all" && !sizes.empty()) throw std::invalid_argument("--sizes needs one --case");
        for (const auto& [name, c] : Cases()) {
            if (which != "all" && which != name) continue;
            for (double size : sizes.empty() ? std::vector<double>{c.smallest} : sizes) {
                ResetPeak();
                c.run(size);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "book_scale_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
