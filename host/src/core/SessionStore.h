#pragma once
// The session's persistent data: what the persistent implementations on the session boss hold (a plug-in's
// flag, for one). The store keeps it while plug-ins come and go, and, when a session file is named, reads it
// from the file and writes it back, so that it outlives a restart of the application.
#include <filesystem>
#include <map>
#include <vector>

#include "ObjectModel.h"

namespace host {

class SessionStore final : public BossPersistence {
public:
    explicit SessionStore(ObjectModel& model) : fModel(model) {}

    // Names the session file and reads what it holds into the store and into the objects the session has
    // made already; a file that does not exist yet holds nothing, and an empty path names no file. HostError
    // for a file that is no session file, and then nothing changes.
    void SetFile(const std::filesystem::path& file, const Boss& session);
    const std::filesystem::path& File() const { return fFile; }

    // Streams every persistent object made on the session boss into the store (only those of `plugin`'s
    // implementations when it is valid).
    void Collect(const Boss& session, PluginID plugin = PluginID());
    // Writes the store to the session file; nothing without one. HostError when it cannot be written (the
    // file is then as it was).
    void Write() const;

    void PersistentObjectMade(const Boss&, ImplementationID, IPMUnknown*, ReadWriteImplementationProc) override {}
    void PersistentInterfaceMade(const Boss& boss, PMIID interfaceID, ImplementationID impl, IPMUnknown* object,
                                 ReadWriteImplementationProc readWrite) override;

private:
    struct Entry {
        ImplementationID implementation;
        std::vector<uint8> bytes;
    };
    // Streams stored data into an object made under `interfaceID`, when the store has data of that
    // implementation for it.
    void ReadInto(PMIID interfaceID, ImplementationID impl, IPMUnknown* object, ReadWriteImplementationProc readWrite) const;

    ObjectModel& fModel;
    std::filesystem::path fFile;
    std::map<PMIID, Entry> fData;  // by the interface the session answers with the object
};

}  // namespace host
