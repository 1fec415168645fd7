#pragma once
// The one way gridfill-lists rewrites lists (import, sort, remove). Each list
// is locked before it is read, so that no other writer comes between the read
// and the write, and where its links led is noted, so that the save never
// follows a link put in its place since. The commands take up every list they
// need, decide, and only then write: what stops one list (held by another
// program, unreadable) is known before the first is written, and stops them all.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include <array>
#include <memory>
#include <vector>

#include "lists/entry_fold.h"
#include "wordlist/list_file.h"
#include "wordlist/list_lock.h"
#include "wordlist/safe_save.h"

namespace lists {

struct TakenList {
    size_t length = 0;
    std::string path;
    std::string shown;            // the name messages give
    wordlist::ListLock lock;
    bool held = false;            // not held here (another program's, or not to be had): read, never written
    std::string lockProblem;      // why the lock could not be taken, when it could not
    int noSideCopy = 0;           // linked, and no side copy can be made for an in-place save (errno)
    std::string linkedPath;       // where its links led when it was read
    wordlist::ListFile file;      // as read under the lock; a missing list is empty
    // The whole records read, a trailing partial record left out.
    std::string_view records() const {
        return std::string_view(file.bytes).substr(0, file.bytes.size() / length * length);
    }
    size_t partialBytes() const { return file.bytes.size() % length; }
    bool missing() const { return !file.exists; }
    bool unreadable() const { return file.exists && !file.readable(); }
    // Longer than the editor loads: a rewrite would drop the rest.
    bool overLimit() const { return file.readable() && file.size > file.bytes.size(); }
};

class ListBatch {
public:
    explicit ListBatch(std::string directory) : directory_(std::move(directory)) {}

    // Locks and reads the list of `length`, once; later calls give the same list.
    TakenList& take(size_t length);
    // The list of `length` if it was taken.
    TakenList* taken(size_t length) { return lists_[length].get(); }

    // "NAME: in use by another program ...", for a held list (or one whose
    // lock cannot be taken, and why).
    static std::string heldMessage(const TakenList& list);
    // "NAME: has other hard links, and no side copy ...".
    static std::string blockedMessage(const TakenList& list);
    // What the lists' side copies gave as they were read, each told once.
    void tellNotices(std::ostream& err);

    // Writes `bytes` as the list, safely; a trailing partial record that is
    // dropped, a failure (with the system's reason) and a mode that could
    // not be kept are told on `err`. `done` says what was done ("saved",
    // "sorted"). False when the list is as it was.
    bool write(TakenList& list, std::string_view bytes, const char* done, std::ostream& err) const;

    // What write tells of a save that came out so.
    static bool tellWritten(const TakenList& list, const wordlist::SaveOutcome& outcome, const char* done,
                            std::ostream& err);

private:
    std::string directory_;
    std::array<std::unique_ptr<TakenList>, wordlist::kMaxWordLength + 1> lists_{};
    std::vector<std::string> notices_;
};

// Several lists written as one batch, as safely as write writes one, with
// one sync of their directory in place of one per list: add each, commit,
// then tell each in the order wanted; tell says what write would have.
class ListWrites {
public:
    // `bytes` must stay valid until commit. Gives the number tell knows it by.
    size_t add(TakenList& list, std::string_view bytes);
    void commit() { saves_.commit(); }
    bool tell(size_t index, const char* done, std::ostream& err) const {
        return ListBatch::tellWritten(*lists_[index], saves_.outcome(index), done, err);
    }

private:
    wordlist::SaveBatch saves_;
    std::vector<TakenList*> lists_;
};

// "1 word", "2 words": a count with its noun, singular or plural.
std::string countOf(size_t count, const char* noun);

// Why a save failed, in words: the system's reason when it gave one.
std::string describeSaveFailure(const wordlist::SaveOutcome& outcome);

}  // namespace lists
