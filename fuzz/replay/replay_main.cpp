// Runs a fuzz target without libFuzzer: every seed of its corpus as it is, then a fixed number of
// inputs made from the seeds by the usual byte-level mutations (flips, erasures, insertions of
// random bytes or of dictionary tokens, repeats, truncations, splices of two seeds), each from a
// fixed pseudo-random sequence, so that every run replays the same inputs. Built with the test
// build's compiler and sanitizers, it is CI's quick check that no reader of outside files crashes,
// leaks or lets through an exception on damaged input; `scripts/fuzz` does the long,
// coverage-guided runs.
//
//   fuzz_replay_<target> CORPUS_DIR DICTIONARY RUNS FAILED_INPUT_FILE
//
// Each input is written to FAILED_INPUT_FILE before it runs: when a run stops the program, that
// file holds the input that stopped it (replay it with the fuzz build: build/fuzz/fuzz_<target>).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::string;

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<Bytes> readSeeds(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<Bytes> seeds;
  for (const auto& path : paths) seeds.push_back(readFile(path));
  return seeds;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A dictionary in libFuzzer's form: one token per line as a quoted string, optionally named
// (name="token"), with \\, \" and \xNN escapes; lines starting with # are comments.
std::vector<Bytes> readDictionary(const std::filesystem::path& path) {
  std::vector<Bytes> tokens;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
    Bytes token;
    for (size_t i = open + 1; i < close; ++i) {
      if (line[i] != '\\' || i + 1 >= close) {
        token += line[i];
      } else if (line[i + 1] == 'x' && i + 3 < close && hexDigit(line[i + 2]) >= 0 && hexDigit(line[i + 3]) >= 0) {
        token += static_cast<char>(hexDigit(line[i + 2]) * 16 + hexDigit(line[i + 3]));
        i += 3;
      } else {
        token += line[++i];
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

class Mutator {
 public:
  Mutator(const std::vector<Bytes>& seeds, const std::vector<Bytes>& dictionary)
      : seeds_(seeds), dictionary_(dictionary) {}

  // The input number `index`: its own generator, so that any one input can be made again alone.
  Bytes make(uint64_t index) {
    random_.seed(index * 0x9E3779B97F4A7C15ULL + 1);
    Bytes input = seeds_[below(seeds_.size())];
    const size_t steps = 1 + below(4);
    for (size_t i = 0; i < steps; ++i) mutate(input);
    return input;
  }

 private:
  size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(random_() % n); }
  char randomByte() {
    // Mostly the bytes that matter to text formats, sometimes any byte.
    static constexpr char kSpecial[] = {'\0', '"', '\\', '{', '}', '[', ']', ',', ':',
                                        '<',  '>', '/',  '-', '.', 'e', '0', '9'};
    if (below(3) == 0) return static_cast<char>(below(256));
    return kSpecial[below(sizeof kSpecial)];
  }

  void mutate(Bytes& input) {
    const size_t at = below(input.size() + 1);
    switch (below(input.empty() ? 3 : 9)) {
      case 0:
        input.insert(at, 1, randomByte());
        break;
      case 1:
        if (!dictionary_.empty()) input.insert(at, dictionary_[below(dictionary_.size())]);
        break;
      case 2: {  // the start of one seed and the end of another
        const Bytes& other = seeds_[below(seeds_.size())];
        const size_t from = below(other.size() + 1);
        input = input.substr(0, at) + other.substr(from);
        break;
      }
      case 3:
        input[below(input.size())] ^= static_cast<char>(1 << below(8));
        break;
      case 4:
        input[below(input.size())] = randomByte();
        break;
      case 5:
        input.erase(below(input.size()), 1 + below(std::min<size_t>(input.size(), 64)));
        break;
      case 6: {  // a piece repeated
        const size_t from = below(input.size());
        const Bytes piece = input.substr(from, 1 + below(64));
        input.insert(below(input.size() + 1), piece);
        break;
      }
      case 7:
        input.resize(below(input.size()));
        break;
      case 8:
        if (!dictionary_.empty()) {
          const Bytes& token = dictionary_[below(dictionary_.size())];
          const size_t from = below(input.size());
          input.replace(from, std::min(token.size(), input.size() - from), token);
        }
        break;
    }
  }

  const std::vector<Bytes>& seeds_;
  const std::vector<Bytes>& dictionary_;
  std::mt19937_64 random_;
};

void run(const Bytes& input, const std::filesystem::path& failedInput) {
  {
    std::ofstream out(failedInput, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: " << argv[0] << " CORPUS_DIR DICTIONARY RUNS FAILED_INPUT_FILE\n";
    return 2;
  }
  const std::vector<Bytes> seeds = readSeeds(argv[1]);
  const std::vector<Bytes> dictionary = readDictionary(argv[2]);
  const uint64_t runs = std::stoull(argv[3]);
  const std::filesystem::path failedInput = argv[4];
  if (seeds.empty()) {
    std::cerr << "No seeds in " << argv[1] << "\n";
    return 2;
  }
  for (const Bytes& seed : seeds) run(seed, failedInput);
  Mutator mutator(seeds, dictionary);
  for (uint64_t i = 0; i < runs; ++i) run(mutator.make(i), failedInput);
  std::filesystem::remove(failedInput);
  std::cout << seeds.size() << " seeds and " << runs << " mutated inputs read without a fault (" << dictionary.size()
            << " dictionary tokens)\n";
  return 0;
}
