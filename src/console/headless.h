#pragma once
// The backends of tests and fuzzers: a display that shows nothing, keys from
// a script, and standard output kept as bytes.
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "console/key_source.h"

namespace console {

class HeadlessDisplay : public Display {
public:
    void present(const TextScreen&, const CursorView&) override { ++presents; }
    void bell() override { ++bells; }
    int presents = 0;
    int bells = 0;
};

// Thrown when a script has no key left for a program that waits for one;
// only test harnesses catch it.
struct ScriptEnd : std::runtime_error {
    ScriptEnd() : std::runtime_error("key script used up") {}
};

// Each scripted key is typed at the moment the program waits for a key, so a
// type-ahead flush drops nothing of it. Keys given with typeAhead() are
// already waiting; keys given with addAhead() are typed right after the key
// before them, before the program gets to its next step; a flush drops both.
class ScriptedKeys : public KeySource {
public:
    ScriptedKeys() = default;
    explicit ScriptedKeys(std::vector<uint16_t> keys) { add(keys); }
    void add(const std::vector<uint16_t>& keys) {
        for (uint16_t k : keys) script_.push_back({plainKey(k), false});
    }
    void addRaw(RawKey key) { script_.push_back({key, false}); }
    void addText(const std::string& text) {
        for (char ch : text) script_.push_back({plainKey(static_cast<uint8_t>(ch)), false});
    }
    void addAhead(const std::vector<uint16_t>& keys) {
        for (uint16_t k : keys) script_.push_back({plainKey(k), true});
    }
    void typeAhead(const std::vector<uint16_t>& keys) {
        for (uint16_t k : keys) pending_.push_back(plainKey(k));
    }
    // Makes the end of the script look like a hangup instead of a test end.
    void closeAtEnd() { closeAtEnd_ = true; }

    PollResult next(RawKey& key, bool wait) override {
        if (!pending_.empty()) {
            key = pending_.front();
            pending_.pop_front();
            return PollResult::key;
        }
        if (!wait) return PollResult::none;
        if (script_.empty()) {
            if (closeAtEnd_) return PollResult::closed;
            throw ScriptEnd();
        }
        key = script_.front().key;
        script_.pop_front();
        ++keysRead;
        while (!script_.empty() && script_.front().ahead) {
            pending_.push_back(script_.front().key);
            script_.pop_front();
        }
        return PollResult::key;
    }
    void discardPending() override {
        flushed += static_cast<int>(pending_.size());
        pending_.clear();
        ++flushes;
    }
    size_t remaining() const { return script_.size() + pending_.size(); }

    int keysRead = 0;
    int flushes = 0;
    int flushed = 0;

private:
    struct Entry {
        RawKey key;
        bool ahead;
    };
    std::deque<Entry> script_;
    std::deque<RawKey> pending_;
    bool closeAtEnd_ = false;
};

class CapturedOutput : public StandardOutput {
public:
    explicit CapturedOutput(bool terminal = false) : terminal_(terminal) {}
    bool isTerminal() const override { return terminal_; }
    void write(const char* bytes, size_t size) override { data.append(bytes, size); }
    std::string data;

private:
    bool terminal_;
};

}  // namespace console
