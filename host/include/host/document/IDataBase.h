#pragma once
// A document's database: the persistent objects of one document, each under a UID that is never handed
// out twice. A deleted UID resolves to nil (no class, no interfaces). Only what never was for the user is
// unmade with its UIDs: a command that failed, a sequence aborted or rolled back to its mark give back the UIDs
// they took. A document hands out UIDs up to 16777215; a command that would need more is refused.
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/core/InterfacePtr.h"

class IDataBase {
public:
    // UIDs handed out inside a command that fails (or a sequence aborted, or rolled back to its mark) are given
    // back with the objects: once the command has failed, such a UID resolves to nil here (no object, no class,
    // no interface), and the next command that makes an object hands it out again, for another object. A plug-in
    // that keeps a UID made inside a command drops it when the command fails; an undone step's UIDs, by contrast,
    // stay taken (redo brings their objects back under them).
    // The interface of the object with one reference; null for a nil or deleted UID.
    virtual IPMUnknown* Instantiate(UID uid, PMIID interfaceID) const = 0;
    virtual bool16 IsValidUID(UID uid) const = 0;
    // The class of a live object; kInvalidClass for a nil or deleted UID.
    virtual ClassID GetClass(UID uid) const = 0;
    // The document object.
    virtual UID GetRootUID() const = 0;
    // One more than the highest UID handed out so far: every object's UID lies in 1 .. GetUIDCount() - 1.
    virtual uint32 GetUIDCount() const = 0;
    virtual PMString GetName() const = 0;
    // Whether the document has changes that were not saved: a command or an undo that changes it marks it
    // modified, saving or reading it from a file marks it unmodified.
    virtual bool16 IsModified() const = 0;
    virtual void SetModified(bool16 modified) = 0;

protected:
    ~IDataBase() = default;
};

// The way back from an interface of a persistent object to where it lives. For any other object the
// database is null and the UID kInvalidUID.
UIDRef GetUIDRef(const IPMUnknown* face);
IDataBase* GetDataBase(const IPMUnknown* face);
UID GetUID(const IPMUnknown* face);

inline const UIDRef kInvalidUIDRef{};
