#pragma once
#include "host/base/K2Vector.h"
#include "host/core/IDs.h"

class IDataBase;

// A persistent object: a document database and a UID in it.
class UIDRef {
public:
    UIDRef() = default;
    UIDRef(IDataBase* db, UID uid) : fDataBase(db), fUID(uid) {}

    IDataBase* GetDataBase() const { return fDataBase; }
    UID GetUID() const { return fUID; }
    // True when it names an object (it may still be deleted: ask the database).
    bool IsValid() const { return fDataBase != nullptr && fUID != kInvalidUID; }
    friend bool operator==(const UIDRef&, const UIDRef&) = default;

    static const UIDRef gNull;

private:
    IDataBase* fDataBase = nullptr;
    UID fUID;
};

inline const UIDRef UIDRef::gNull{};

// A list of UIDs of one database.
class UIDList {
public:
    UIDList() = default;
    explicit UIDList(IDataBase* db) : fDataBase(db) {}
    explicit UIDList(const UIDRef& ref) : fDataBase(ref.GetDataBase()) { Append(ref.GetUID()); }

    IDataBase* GetDataBase() const { return fDataBase; }
    int32 Length() const { return fUIDs.Length(); }
    bool IsEmpty() const { return fUIDs.empty(); }
    UID At(int32 i) const { return fUIDs[static_cast<std::size_t>(i)]; }
    UID operator[](int32 i) const { return At(i); }
    UIDRef GetRef(int32 i) const { return {fDataBase, At(i)}; }
    int32 Location(UID uid) const { return fUIDs.Location(uid); }
    bool Contains(UID uid) const { return Location(uid) >= 0; }
    void Append(UID uid) { fUIDs.push_back(uid); }
    void Append(const UIDList& other) { fUIDs.insert(fUIDs.end(), other.fUIDs.begin(), other.fUIDs.end()); }
    void Insert(UID uid, int32 at) { fUIDs.insert(fUIDs.begin() + at, uid); }
    void Remove(int32 i) { fUIDs.erase(fUIDs.begin() + i); }
    void Clear() { fUIDs.clear(); }
    const K2Vector<UID>& UIDs() const { return fUIDs; }
    auto begin() const { return fUIDs.begin(); }
    auto end() const { return fUIDs.end(); }
    friend bool operator==(const UIDList&, const UIDList&) = default;

private:
    IDataBase* fDataBase = nullptr;
    K2Vector<UID> fUIDs;
};
