// The runner of a fuzz target when libFuzzer is not linked (the sanitizer build with GCC): every file of the
// corpus folders is run as it is, then mutations of them made by a fixed-seed generator, until a number of
// runs or a time is reached. The command line is libFuzzer's where the two meet:
//
//   fuzz_TARGET [-runs=N] [-max_total_time=SECONDS] [-seed=S] [-timeout=SECONDS] [-artifact_prefix=DIR/] CORPUS...
//
// An input that crashes (a sanitizer report, an abort) or runs past the timeout is written to
// <artifact_prefix>crash-<hash> before the process dies, so that it can be added to the corpus as a regression
// case. The last line says how many inputs ran.
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// Present only where the build links a sanitizer runtime (a normal build has none).
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)(void));

namespace {

std::vector<std::uint8_t> gCurrent;  // the input being run
volatile bool gRunning = false;      // while the target runs an input
std::string gArtifactPrefix = "./";

std::uint64_t Hash(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Writes the current input where the user is told; only async-signal-safe calls.
void SaveCurrent(const char* why)
{
    if (!gRunning) return;  // a report after the runs (a leak at exit) belongs to no input
    char name[4096];
    std::snprintf(name, sizeof name, "%scrash-%016llx", gArtifactPrefix.c_str(), static_cast<unsigned long long>(Hash(gCurrent)));
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        std::size_t done = 0;
        while (done < gCurrent.size()) {
            const ssize_t n = ::write(fd, gCurrent.data() + done, gCurrent.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    char line[4200];
    const int length = std::snprintf(line, sizeof line, "\nfuzz: %s; the input is kept in %s (add it to the corpus)\n", why, name);
    if (length > 0) (void)!::write(2, line, static_cast<std::size_t>(length));
}

void OnDeath() { SaveCurrent("the target crashed"); }

void OnSignal(int signal)
{
    if (signal == SIGALRM) {
        SaveCurrent("an input ran past the timeout");
        std::_Exit(70);
    }
    SaveCurrent("the target aborted");  // an uncaught exception, a failed assertion
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// A fixed-seed generator (splitmix64): the same seed gives the same mutations on every machine.
struct Random {
    std::uint64_t state;
    std::uint64_t Next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t Below(std::size_t n) { return n ? static_cast<std::size_t>(Next() % n) : 0; }
};

// Text that makes readers of numbers, lengths and structure take their edges.
const char* const kTokens[] = {"2147483647", "-2147483648", "4294967295", "-1", "0", "1e308", "-1e308", "1e-308",
                               "18446744073709551615", "nan", "inf", "null", "true", "[]", "{}", "\"\"", "[[[[", "]]]]",
                               "\r", "\n", "\"", "\\", "\\u0000", "<", ">", "</", "/>", "&amp;", "&#0;", "PK\x03\x04", "\xff\xfe",
                               "\xef\xbb\xbf", "\xf4\x90\x80\x80", "\xed\xa0\x80", "  ", ","};

void Mutate(std::vector<std::uint8_t>& data, const std::vector<std::vector<std::uint8_t>>& corpus, Random& random)
{
    const int steps = 1 + static_cast<int>(random.Below(4));
    for (int s = 0; s < steps; ++s) {
        const std::size_t at = random.Below(data.size() + 1);
        switch (random.Below(9)) {
        case 0:  // flip a bit
            if (!data.empty()) data[random.Below(data.size())] ^= static_cast<std::uint8_t>(1u << random.Below(8));
            break;
        case 1:  // an edge byte
            if (!data.empty()) {
                static const std::uint8_t edges[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE, '0', '9'};
                data[random.Below(data.size())] = edges[random.Below(sizeof edges)];
            }
            break;
        case 2: {  // cut a range out
            const std::size_t length = std::min(data.size() - std::min(at, data.size()), 1 + random.Below(64));
            data.erase(data.begin() + static_cast<std::ptrdiff_t>(std::min(at, data.size())),
                       data.begin() + static_cast<std::ptrdiff_t>(std::min(at + length, data.size())));
            break;
        }
        case 3: {  // insert a token
            const char* token = kTokens[random.Below(sizeof kTokens / sizeof kTokens[0])];
            data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), token, token + std::strlen(token));
            break;
        }
        case 4: {  // replace a run of digits with a token
            std::size_t i = at;
            while (i < data.size() && !(data[i] >= '0' && data[i] <= '9')) ++i;
            std::size_t j = i;
            while (j < data.size() && ((data[j] >= '0' && data[j] <= '9') || data[j] == '.' || data[j] == '-')) ++j;
            if (i < j) {
                const char* token = kTokens[random.Below(10)];
                data.erase(data.begin() + static_cast<std::ptrdiff_t>(i), data.begin() + static_cast<std::ptrdiff_t>(j));
                data.insert(data.begin() + static_cast<std::ptrdiff_t>(i), token, token + std::strlen(token));
            }
            break;
        }
        case 5: {  // repeat a piece
            if (data.empty()) break;
            const std::size_t from = random.Below(data.size());
            const std::size_t length = std::min(data.size() - from, 1 + random.Below(256));
            const std::vector<std::uint8_t> piece(data.begin() + static_cast<std::ptrdiff_t>(from),
                                                  data.begin() + static_cast<std::ptrdiff_t>(from + length));
            const std::size_t times = 1 + random.Below(8);
            for (std::size_t t = 0; t < times; ++t) data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
            break;
        }
        case 6: {  // splice another corpus file in
            const auto& other = corpus[random.Below(corpus.size())];
            if (other.empty()) break;
            const std::size_t from = random.Below(other.size());
            const std::size_t length = std::min(other.size() - from, 1 + random.Below(512));
            data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from),
                        other.begin() + static_cast<std::ptrdiff_t>(from + length));
            break;
        }
        case 7:  // truncate
            data.resize(std::min(at, data.size()));
            break;
        default: {  // overwrite four bytes with an edge value (binary lengths and offsets)
            if (data.size() < 4) break;
            static const std::uint32_t values[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 0x10000};
            const std::uint32_t v = values[random.Below(sizeof values / sizeof values[0])];
            const std::size_t p = random.Below(data.size() - 3);
            std::memcpy(data.data() + p, &v, 4);
            break;
        }
        }
    }
    if (data.size() > (1u << 20)) data.resize(1u << 20);
}

void Run(const std::vector<std::uint8_t>& input, unsigned timeout)
{
    gCurrent = input;
    if (timeout) ::alarm(timeout);
    gRunning = true;
    LLVMFuzzerTestOneInput(gCurrent.data(), gCurrent.size());
    gRunning = false;
    if (timeout) ::alarm(0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    long long runs = -1;
    double seconds = 0;
    std::uint64_t seed = 1;
    unsigned timeout = 25;
    std::vector<std::filesystem::path> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* flag) { return a.rfind(flag, 0) == 0 ? a.substr(std::strlen(flag)) : std::string(); };
        if (!value("-runs=").empty()) runs = std::atoll(value("-runs=").c_str());
        else if (!value("-max_total_time=").empty()) seconds = std::atof(value("-max_total_time=").c_str());
        else if (!value("-seed=").empty()) seed = std::strtoull(value("-seed=").c_str(), nullptr, 10);
        else if (!value("-timeout=").empty()) timeout = static_cast<unsigned>(std::atoi(value("-timeout=").c_str()));
        else if (!value("-artifact_prefix=").empty()) gArtifactPrefix = value("-artifact_prefix=");
        else if (a.rfind('-', 0) == 0) std::fprintf(stderr, "fuzz: ignoring %s\n", a.c_str());
        else folders.emplace_back(a);
    }
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(OnDeath);
    std::signal(SIGALRM, OnSignal);
    std::signal(SIGABRT, OnSignal);

    std::vector<std::vector<std::uint8_t>> corpus;
    for (const auto& folder : folders) {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_regular_file(folder)) files.push_back(folder);
        else if (std::filesystem::is_directory(folder)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
                if (e.is_regular_file()) files.push_back(e.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            corpus.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    }
    if (corpus.empty()) corpus.emplace_back();

    const auto start = std::chrono::steady_clock::now();
    long long done = 0;
    for (const auto& input : corpus) {
        Run(input, timeout);
        ++done;
    }
    std::fprintf(stderr, "fuzz: %zu corpus inputs ran\n", corpus.size());
    Random random{seed};
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    while ((runs < 0 || done < runs) && (seconds <= 0 ? runs >= 0 : elapsed() < seconds)) {
        std::vector<std::uint8_t> input = corpus[random.Below(corpus.size())];
        Mutate(input, corpus, random);
        Run(input, timeout);
        ++done;
    }
    std::fprintf(stderr, "fuzz: %lld inputs ran in %.1f s, no crash\n", done, elapsed());
    return 0;
}
