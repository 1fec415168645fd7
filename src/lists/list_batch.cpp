#include "lists/list_batch.h"

#include "platform/dos_error.h"

namespace lists {

std::string countOf(size_t count, const char* noun) {
    return std::to_string(count) + ' ' + noun + (count == 1 ? "" : "s");
}

std::string describeSaveFailure(const wordlist::SaveOutcome& outcome) {
    if (outcome.noSideCopy) {
        return "has other hard links, and no side copy can be made beside it (" +
               wordlist::describeError(outcome.error) + ")";
    }
    if (outcome.error != 0) {
        return (outcome.createError == 0 ? "write failed: " : "cannot be created: ") + wordlist::describeError(outcome.error);
    }
    switch (outcome.createError) {
        case 0: return "write failed";
        case platform::kDosFileNotFound:
        case platform::kDosPathNotFound: return "directory not found";
        case platform::kDosTooManyOpenFiles: return "too many open files";
        // Without an errno it was the list's own mode (or type) that refused it.
        case platform::kDosAccessDenied: return "access denied";
        default: return "cannot be created";
    }
}

TakenList& ListBatch::take(size_t length) {
    std::unique_ptr<TakenList>& slot = lists_[length];
    if (slot) return *slot;
    slot = std::make_unique<TakenList>();
    TakenList& list = *slot;
    list.length = length;
    list.path = wordlist::listPath(directory_, length);
    list.shown = wordlist::displayPath(directory_, length);
    // Taken before the list is read: a writer that came between the read and
    // the write would lose its words. A lock that cannot be taken guards
    // nothing, so it counts as another program's.
    const wordlist::ListLock::Result locked = list.lock.take(list.path);
    list.held = locked != wordlist::ListLock::Result::taken;
    if (locked == wordlist::ListLock::Result::unlockable) list.lockProblem = list.lock.describeError();
    list.linkedPath = wordlist::linkedPath(list.path);
    // Known now, before any list is written: such a list would not be saved.
    list.noSideCopy = wordlist::sideCopyBlocked(list.path);
    // Only the lock's holder finishes an interrupted save.
    list.file = wordlist::readList(list.path, list.held ? wordlist::TakeUp::leave : wordlist::TakeUp::finish);
    if (!list.file.notice.empty()) notices_.push_back(list.file.notice);
    return list;
}

void ListBatch::tellNotices(std::ostream& err) {
    for (const std::string& notice : notices_) err << "gridfill-lists: " << notice << '\n';
    notices_.clear();
}

std::string ListBatch::heldMessage(const TakenList& list) {
    if (!list.lockProblem.empty()) {
        return list.shown + ": its lock cannot be taken (" + list.lockProblem +
               "), so another program may be writing it; left unchanged";
    }
    return list.shown + ": in use by another program (the editor or another gridfill-lists); left unchanged";
}

std::string ListBatch::blockedMessage(const TakenList& list) {
    return list.shown + ": has other hard links, and no side copy can be made beside it (" +
           wordlist::describeError(list.noSideCopy) + "); left unchanged";
}

bool ListBatch::write(TakenList& list, std::string_view bytes, const char* done, std::ostream& err) const {
    // A link that replaced the list since it was read is replaced in turn,
    // never followed to another file.
    wordlist::SaveOptions options;
    options.linksLedTo = list.linkedPath;
    return tellWritten(list, wordlist::replaceFile(list.path, bytes.data(), bytes.size(), options), done, err);
}

bool ListBatch::tellWritten(const TakenList& list, const wordlist::SaveOutcome& outcome, const char* done,
                            std::ostream& err) {
    if (list.partialBytes() > 0) {
        err << "gridfill-lists: " << list.shown << ": trailing partial record of " << list.partialBytes()
            << " bytes dropped\n";
    }
    if (!outcome.ok()) {
        err << "gridfill-lists: " << list.shown << ": " << describeSaveFailure(outcome) << "; left unchanged\n";
        return false;
    }
    if (outcome.modeError != 0) {
        err << "gridfill-lists: " << list.shown << ": " << done << ", but its mode could not be kept ("
            << wordlist::describeError(outcome.modeError) << "); it is now 0600\n";
    }
    return true;
}

size_t ListWrites::add(TakenList& list, std::string_view bytes) {
    wordlist::SaveOptions options;
    options.linksLedTo = list.linkedPath;
    lists_.push_back(&list);
    return saves_.add(list.path, bytes.data(), bytes.size(), options);
}

}  // namespace lists
