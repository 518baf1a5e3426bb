#pragma once
// Driver API of the host's signals: sending the page-item signal to the responders of the loaded plug-ins.
// (The document signals go out by themselves when a document is made, read, saved or closed; the page-item
// signal when a command writes data of a plug-in on a page item.)
#include <vector>

#include "Driver.h"
#include "host/core/IDs.h"

class IDataBase;
class IObserver;

namespace host::driver {

// Sends the page-item signal for an item of the front document; returns how many responders were asked.
// Throws when there is no front document or the item is not one of its page items.
int32_t SendPageItemSignal(Driver& driver, UID item);

// While it lives, records what the observers of a document attached under `protocol` are told.
class DocumentChangeRecorder {
public:
    struct Change {
        ClassID change;
        void* changedBy;
    };
    DocumentChangeRecorder(IDataBase* db, PMIID protocol);
    ~DocumentChangeRecorder();
    DocumentChangeRecorder(const DocumentChangeRecorder&) = delete;
    DocumentChangeRecorder& operator=(const DocumentChangeRecorder&) = delete;
    const std::vector<Change>& Changes() const { return fChanges; }

private:
    IDataBase* fDb;
    PMIID fProtocol;
    IObserver* fObserver = nullptr;  // one reference
    std::vector<Change> fChanges;
};

}  // namespace host::driver
