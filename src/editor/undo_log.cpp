#include "editor/undo_log.h"

#include <algorithm>
#include <cstring>

namespace editor {
namespace {

constexpr size_t kRunCountBytes = 4;
// A run's count with this bit set holds one word, removed that many times:
// a sweep through copies of one word then keeps that word once.
constexpr uint32_t kOneWordRun = 0x80000000u;

uint64_t zigzag(int64_t value) { return (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63); }
int64_t unzigzag(uint64_t value) { return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1); }

void appendVarint(std::vector<uint8_t>& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

uint64_t readVarint(const uint8_t*& at) {
    uint64_t value = 0;
    int shift = 0;
    for (;;) {
        const uint8_t byte = *at++;
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80) return value;
        shift += 7;
    }
}

uint32_t readCount(const uint8_t* at) {
    uint32_t count;
    std::memcpy(&count, at, kRunCountBytes);
    return count;
}

void writeCount(uint8_t* at, uint32_t count) { std::memcpy(at, &count, kRunCountBytes); }

// `n` words of `length` bytes from `words` (in list order) to `out` in the
// opposite order, as a run removed from the highest record down holds them.
// Short words are copied in a fixed size, not a call each.
template <size_t kLength>
void copyWordsDownOf(uint8_t* out, const uint8_t* words, int32_t n) {
    const uint8_t* from = words + static_cast<size_t>(n - 1) * kLength;
    for (int32_t k = 0; k < n; ++k, out += kLength, from -= kLength) std::memcpy(out, from, kLength);
}

void copyWordsDown(uint8_t* out, const uint8_t* words, int32_t n, size_t length) {
    switch (length) {
        case 2: return copyWordsDownOf<2>(out, words, n);
        case 3: return copyWordsDownOf<3>(out, words, n);
        case 4: return copyWordsDownOf<4>(out, words, n);
        case 5: return copyWordsDownOf<5>(out, words, n);
        case 6: return copyWordsDownOf<6>(out, words, n);
        case 7: return copyWordsDownOf<7>(out, words, n);
        case 8: return copyWordsDownOf<8>(out, words, n);
        default: break;
    }
    const uint8_t* from = words + static_cast<size_t>(n - 1) * length;
    for (int32_t k = 0; k < n; ++k, out += length, from -= length) std::memcpy(out, from, length);
}

// The list's records, 1-based, wordLength bytes each.
struct Records {
    uint8_t* store;
    size_t length;
    int32_t& count;

    uint8_t* at(int32_t record) const { return store + static_cast<size_t>(record - 1) * length; }
    // `n` records inserted before `record`, holding `words` in list order.
    void insert(int32_t record, int32_t n, const uint8_t* const* words) {
        std::memmove(at(record + n), at(record), static_cast<size_t>(count - record + 1) * length);
        for (int32_t i = 0; i < n; ++i) std::memcpy(at(record + i), words[i], length);
        count += n;
    }
    // Records record..record+n-1 removed.
    void remove(int32_t record, int32_t n) {
        std::memmove(at(record), at(record + n), static_cast<size_t>(count - record - n + 1) * length);
        count -= n;
    }
};

}  // namespace

void UndoLog::clear() {
    steps_.clear();
    done_ = 0;
    open_ = false;
    dropped_ = false;
    memory_ = 0;
}

UndoLog::Step& UndoLog::stepToRecordIn(int wordLength) {
    if (!open_) {
        // A new change: what was taken back can no longer be made again.
        while (steps_.size() > done_) {
            memory_ -= steps_.back().memory();
            steps_.pop_back();
        }
        steps_.emplace_back();
        steps_.back().wordLength = wordLength;
        ++done_;
        open_ = true;
    }
    return steps_.back();
}

void UndoLog::noteRecord(Step& step, int32_t record, const uint8_t* word) {
    StepSummary& s = step.summary;
    if (s.lowestRecord == 0 || record < s.lowestRecord) s.lowestRecord = record;
    if (word != nullptr && s.word.empty()) s.word.assign(reinterpret_cast<const char*>(word), step.wordLength);
}

void UndoLog::appendHeader(Step& step, Kind kind, int32_t record) {
    step.lastChangeAt = step.changes.size();
    appendVarint(step.changes, (zigzag(int64_t{record} - step.lastRecord) << 2) | static_cast<uint64_t>(kind));
    step.lastRecord = record;
    step.lastKind = kind;
}

void UndoLog::recordPut(int wordLength, int32_t record, const uint8_t* before, const uint8_t* after) {
    Step& step = stepToRecordIn(wordLength);
    appendHeader(step, Kind::put, record);
    step.changes.insert(step.changes.end(), before, before + wordLength);
    step.changes.insert(step.changes.end(), after, after + wordLength);
    ++step.summary.puts;
    step.summary.insertedLast = 0;
    noteRecord(step, record, after);
}

void UndoLog::recordInsert(int wordLength, int32_t record, const uint8_t* bytes) {
    Step& step = stepToRecordIn(wordLength);
    appendHeader(step, Kind::insert, record);
    step.changes.insert(step.changes.end(), bytes, bytes + wordLength);
    ++step.summary.inserts;
    step.summary.insertedLast = record;
    noteRecord(step, record, nullptr);
}

void UndoLog::recordRemove(int wordLength, int32_t record, const uint8_t* bytes) {
    const bool wasOpen = open_;
    Step& step = stepToRecordIn(wordLength);
    ++step.summary.removes;
    step.summary.insertedLast = 0;
    noteRecord(step, record, step.summary.removes == 1 ? bytes : nullptr);
    const bool follows = wasOpen && !step.changes.empty() && record == step.lastRecord - 1;
    const auto length = static_cast<size_t>(wordLength);
    if (follows && step.lastKind == Kind::remove) {
        // The second removal in a row, one record up: the single removal
        // becomes a run. Its kind sits in the low bits of the header's
        // first byte; the count goes between the header and the word.
        uint8_t* header = step.changes.data() + step.lastChangeAt;
        *header = static_cast<uint8_t>((*header & ~0x03u) | static_cast<uint8_t>(Kind::removeRun));
        const size_t wordAt = step.changes.size() - length;
        const bool sameWord = std::memcmp(step.changes.data() + wordAt, bytes, length) == 0;
        uint8_t count[kRunCountBytes];
        writeCount(count, sameWord ? kOneWordRun | 2 : 2);
        step.changes.insert(step.changes.begin() + static_cast<std::ptrdiff_t>(wordAt), count, count + kRunCountBytes);
        if (!sameWord) step.changes.insert(step.changes.end(), bytes, bytes + wordLength);
        step.lastKind = Kind::removeRun;
        step.lastRecord = record;
        return;
    }
    if (follows && step.lastKind == Kind::removeRun) {
        const uint8_t* at = step.changes.data() + step.lastChangeAt;
        readVarint(at);
        const auto countAt = static_cast<size_t>(at - step.changes.data());
        const uint32_t count = readCount(at);
        if ((count & kOneWordRun) != 0) {
            const size_t wordAt = countAt + kRunCountBytes;
            if (std::memcmp(step.changes.data() + wordAt, bytes, length) == 0) {
                writeCount(step.changes.data() + countAt, count + 1);
                step.lastRecord = record;
                return;
            }
            // Another word ends the copies: the run holds each word again.
            const uint32_t copies = count & ~kOneWordRun;
            const std::vector<uint8_t> word(step.changes.begin() + static_cast<std::ptrdiff_t>(wordAt), step.changes.end());
            for (uint32_t i = 1; i < copies; ++i) step.changes.insert(step.changes.end(), word.begin(), word.end());
            writeCount(step.changes.data() + countAt, copies + 1);
        } else {
            writeCount(step.changes.data() + countAt, count + 1);
        }
        step.changes.insert(step.changes.end(), bytes, bytes + wordLength);
        step.lastRecord = record;
        return;
    }
    appendHeader(step, Kind::remove, record);
    step.changes.insert(step.changes.end(), bytes, bytes + wordLength);
}

void UndoLog::recordRemoves(int wordLength, int32_t highest, int32_t n, const uint8_t* lowest) {
    const auto length = static_cast<size_t>(wordLength);
    // The k-th record removed (from 0), and its word.
    auto wordOf = [&](int32_t k) { return lowest + static_cast<size_t>(n - 1 - k) * length; };
    int32_t done = 0;
    while (done < n) {
        recordRemove(wordLength, highest - done, wordOf(done));
        ++done;
        Step& step = steps_.back();
        if (done == n || step.lastKind != Kind::removeRun) continue;
        // The last removal began or went on with a run: the removals that
        // follow go on with it here, as recordRemove would take them one by
        // one, without looking the run up again for each.
        const uint8_t* at = step.changes.data() + step.lastChangeAt;
        readVarint(at);
        const auto countAt = static_cast<size_t>(at - step.changes.data());
        const uint32_t count = readCount(at);
        int32_t taken = 0;
        if ((count & kOneWordRun) != 0) {
            const uint8_t* word = step.changes.data() + countAt + kRunCountBytes;
            while (done + taken < n && std::memcmp(word, wordOf(done + taken), length) == 0) ++taken;
            // A word that ends the copies: recordRemove makes the run one
            // holding each word.
            if (taken == 0) continue;
        } else {
            taken = n - done;
            const size_t end = step.changes.size();
            step.changes.resize(end + static_cast<size_t>(taken) * length);
            uint8_t* out = step.changes.data() + end;
            copyWordsDown(out, wordOf(done + taken - 1), taken, length);
        }
        writeCount(step.changes.data() + countAt, count + static_cast<uint32_t>(taken));
        done += taken;
        step.summary.removes += static_cast<uint32_t>(taken);
        step.lastRecord = highest - done + 1;
        noteRecord(step, step.lastRecord, nullptr);
    }
}

// The largest varint header, and a run's count after it.
constexpr size_t kMostHeaderBytes = 10;

void UndoLog::recordRemoveRuns(int wordLength, const RemovalRun* runs, size_t count) {
    const auto length = static_cast<size_t>(wordLength);
    size_t i = 0;
    // A run that may go on with the step's last change (or opens the step)
    // takes the general way; so does the first run of a step.
    auto followsLast = [&](const RemovalRun& run) {
        if (!open_) return true;
        const Step& step = steps_.back();
        return step.changes.empty() || run.highest == step.lastRecord - 1;
    };
    while (i < count && followsLast(runs[i])) recordRemoves(wordLength, runs[i++]);
    if (i == count) return;
    // Room for the rest asked for once; the bytes are appended to it.
    size_t bound = 0;
    for (size_t k = i; k < count; ++k) {
        bound += kMostHeaderBytes + kRunCountBytes + static_cast<size_t>(std::max(runs[k].n, 0)) * length;
    }
    Step& step = steps_.back();
    StepSummary& summary = step.summary;
    std::vector<uint8_t>& changes = step.changes;
    changes.reserve(changes.size() + bound);
    for (; i < count; ++i) {
        const RemovalRun& run = runs[i];
        if (run.n <= 0) continue;
        if (run.highest == step.lastRecord - 1) {
            // It goes on with the run before it: the general way.
            recordRemoves(wordLength, run);
            continue;
        }
        // What recordRemove notes for the run's first removal, and what
        // the removals after it leave: a single removal; or a run holding
        // its word once when every word is the same, else each word from
        // the highest record down.
        const int32_t lowestRecord = run.highest - run.n + 1;
        const uint8_t* highestWord = run.lowest + static_cast<size_t>(run.n - 1) * length;
        if (summary.removes == 0) noteRecord(step, run.highest, highestWord);
        noteRecord(step, lowestRecord, nullptr);
        summary.removes += static_cast<uint32_t>(run.n);
        summary.insertedLast = 0;
        const Kind kind = run.n == 1 ? Kind::remove : Kind::removeRun;
        appendHeader(step, kind, run.highest);
        if (run.n == 1) {
            changes.insert(changes.end(), run.lowest, run.lowest + length);
        } else {
            bool oneWord = true;
            for (int32_t k = 0; k + 1 < run.n && oneWord; ++k) {
                oneWord = std::memcmp(run.lowest + static_cast<size_t>(k) * length, highestWord, length) == 0;
            }
            uint8_t runCount[kRunCountBytes];
            writeCount(runCount, oneWord ? kOneWordRun | static_cast<uint32_t>(run.n) : static_cast<uint32_t>(run.n));
            changes.insert(changes.end(), runCount, runCount + kRunCountBytes);
            if (oneWord) {
                changes.insert(changes.end(), highestWord, highestWord + length);
            } else {
                const size_t end = changes.size();
                changes.resize(end + static_cast<size_t>(run.n) * length);
                copyWordsDown(changes.data() + end, run.lowest, run.n, length);
            }
        }
        step.lastRecord = lowestRecord;
    }
}

void UndoLog::markCut() {
    if (open_) steps_.back().summary.cut = true;
}

void UndoLog::endStep() {
    if (!open_) return;
    open_ = false;
    Step& step = steps_.back();
    step.changes.shrink_to_fit();
    step.summary.word.shrink_to_fit();
    memory_ += step.memory();
    dropOldestOverCap();
}

void UndoLog::dropOldestOverCap() {
    while (memory_ > memoryCap_ && steps_.size() > 1) {
        memory_ -= steps_.front().memory();
        steps_.pop_front();
        --done_;
        dropped_ = true;
    }
}

namespace {

// One change as the step's bytes hold it.
struct Change {
    uint8_t kind;
    int32_t record;
    uint32_t count;        // records of a removal run, else 1
    const uint8_t* bytes;  // the word(s); a put holds before, then after
    bool oneWord;          // a run of copies of one word, held once
};

std::vector<Change> decode(const std::vector<uint8_t>& changes, int wordLength) {
    std::vector<Change> out;
    const uint8_t* at = changes.data();
    const uint8_t* end = at + changes.size();
    int64_t record = 0;
    const auto length = static_cast<size_t>(wordLength);
    while (at < end) {
        const uint64_t header = readVarint(at);
        const auto kind = static_cast<uint8_t>(header & 0x03);
        record += unzigzag(header >> 2);
        Change change{kind, static_cast<int32_t>(record), 1, nullptr, false};
        if (kind == 3) {
            const uint32_t count = readCount(at);
            change.oneWord = (count & kOneWordRun) != 0;
            change.count = count & ~kOneWordRun;
            at += kRunCountBytes;
        }
        change.bytes = at;
        at += (kind == 0 ? 2 : change.oneWord ? 1 : change.count) * length;
        // The next header counts from the last record the run removed.
        record -= change.count - 1;
        out.push_back(change);
    }
    return out;
}

}  // namespace

StepSummary UndoLog::undo(uint8_t* store, int32_t& wordCount) {
    if (open_) endStep();
    if (done_ == 0) return {};
    const Step& step = steps_[--done_];
    const auto length = static_cast<size_t>(step.wordLength);
    Records list{store, length, wordCount};
    std::vector<Change> changes = decode(step.changes, step.wordLength);
    std::vector<const uint8_t*> words;
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        switch (change->kind) {
            case 0: std::memcpy(list.at(change->record), change->bytes, length); break;
            case 1: list.remove(change->record, 1); break;
            case 2: list.insert(change->record, 1, &change->bytes); break;
            default: {
                // Records r, r-1, ... were removed in that order, so the words
                // go back lowest first from the end of the run's bytes.
                const auto n = static_cast<int32_t>(change->count);
                words.resize(change->count);
                for (int32_t i = 0; i < n; ++i) {
                    words[static_cast<size_t>(i)] =
                        change->oneWord ? change->bytes : change->bytes + static_cast<size_t>(n - 1 - i) * length;
                }
                list.insert(change->record - n + 1, n, words.data());
                break;
            }
        }
    }
    return step.summary;
}

StepSummary UndoLog::redo(uint8_t* store, int32_t& wordCount) {
    if (open_ || done_ == steps_.size()) return {};
    const Step& step = steps_[done_++];
    const auto length = static_cast<size_t>(step.wordLength);
    Records list{store, length, wordCount};
    for (const Change& change : decode(step.changes, step.wordLength)) {
        switch (change.kind) {
            case 0: std::memcpy(list.at(change.record), change.bytes + length, length); break;
            case 1: list.insert(change.record, 1, &change.bytes); break;
            case 2: list.remove(change.record, 1); break;
            default: {
                const auto n = static_cast<int32_t>(change.count);
                list.remove(change.record - n + 1, n);
                break;
            }
        }
    }
    return step.summary;
}

}  // namespace editor
