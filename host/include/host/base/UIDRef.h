#pragma once
#include <algorithm>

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

// A list of UIDs of one database. A list of one UID (a command's target, the usual case) holds it in place:
// a command made per character takes no allocation for its item list.
class UIDList {
public:
    UIDList() = default;
    explicit UIDList(IDataBase* db) : fDataBase(db) {}
    explicit UIDList(const UIDRef& ref) : fDataBase(ref.GetDataBase()) { Append(ref.GetUID()); }
    UIDList(const UIDList&) = default;
    UIDList(UIDList&&) = default;
    // A list of one UID is copied without a call on the vector's copy (a command's item list, set per command).
    UIDList& operator=(const UIDList& other)
    {
        if (other.fMore.empty()) fMore.clear();
        else fMore = other.fMore;
        fDataBase = other.fDataBase;
        fOne = other.fOne;
        fHasOne = other.fHasOne;
        return *this;
    }
    UIDList& operator=(UIDList&&) = default;

    IDataBase* GetDataBase() const { return fDataBase; }
    int32 Length() const { return static_cast<int32>(end() - begin()); }
    bool IsEmpty() const { return begin() == end(); }
    UID At(int32 i) const { return begin()[i]; }
    UID operator[](int32 i) const { return At(i); }
    UIDRef GetRef(int32 i) const { return {fDataBase, At(i)}; }
    int32 Location(UID uid) const
    {
        for (const UID* p = begin(); p != end(); ++p) {
            if (*p == uid) return static_cast<int32>(p - begin());
        }
        return -1;
    }
    bool Contains(UID uid) const { return Location(uid) >= 0; }
    void Append(UID uid)
    {
        if (fMore.empty() && !fHasOne) {
            fOne = uid;
            fHasOne = true;
            return;
        }
        Spill().push_back(uid);
    }
    void Append(const UIDList& other)
    {
        if (&other == this) {
            const K2Vector<UID> own = UIDs();
            for (UID uid : own) Append(uid);
            return;
        }
        for (UID uid : other) Append(uid);
    }
    void Insert(UID uid, int32 at)
    {
        K2Vector<UID>& all = Spill();
        all.insert(all.begin() + at, uid);
    }
    void Remove(int32 i)
    {
        if (fMore.empty()) fHasOne = false;
        else fMore.erase(fMore.begin() + i);
    }
    void Clear()
    {
        fMore.clear();
        fHasOne = false;
    }
    K2Vector<UID> UIDs() const { return K2Vector<UID>(begin(), end()); }
    const UID* begin() const { return fMore.empty() ? &fOne : fMore.data(); }
    const UID* end() const { return fMore.empty() ? &fOne + (fHasOne ? 1 : 0) : fMore.data() + fMore.size(); }
    friend bool operator==(const UIDList& a, const UIDList& b)
    {
        return a.fDataBase == b.fDataBase && std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // Every UID in fMore, for a change that may leave more than one.
    K2Vector<UID>& Spill()
    {
        if (fMore.empty() && fHasOne) fMore.push_back(fOne);
        fHasOne = false;
        return fMore;
    }

    IDataBase* fDataBase = nullptr;
    UID fOne;
    bool fHasOne = false;  // fOne is the list's only UID; with fMore not empty, fMore holds them all
    K2Vector<UID> fMore;
};
