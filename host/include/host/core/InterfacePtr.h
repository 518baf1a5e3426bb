#pragma once
#include <utility>

#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"

struct UseDefaultIID {};

// The interface of a persistent object of a document database, with one reference; null when the reference
// has no database or the UID is nil, deleted or does not answer the interface.
IPMUnknown* InstantiateInterface(const UIDRef& ref, PMIID interfaceID);

// Owns one reference of an interface and releases it when it goes out of scope.
template <class I>
class InterfacePtr {
public:
    InterfacePtr() = default;
    // Adopts a reference the caller already holds (from QueryInterface, CreateObject, ...).
    explicit InterfacePtr(I* adopted) : fFace(adopted) {}
    InterfacePtr(const IPMUnknown* from, PMIID interfaceID) : fFace(Query(from, interfaceID)) {}
    InterfacePtr(const IPMUnknown* from, UseDefaultIID) : fFace(Query(from, I::kDefaultIID)) {}
    // Persistent objects: instantiated from their database.
    InterfacePtr(const UIDRef& ref, PMIID interfaceID) : fFace(static_cast<I*>(InstantiateInterface(ref, interfaceID))) {}
    InterfacePtr(const UIDRef& ref, UseDefaultIID) : InterfacePtr(ref, I::kDefaultIID) {}
    InterfacePtr(IDataBase* db, UID uid, PMIID interfaceID) : InterfacePtr(UIDRef(db, uid), interfaceID) {}
    InterfacePtr(IDataBase* db, UID uid, UseDefaultIID) : InterfacePtr(UIDRef(db, uid), I::kDefaultIID) {}

    InterfacePtr(const InterfacePtr& other) : fFace(other.fFace)
    {
        if (fFace) fFace->AddRef();
    }
    InterfacePtr(InterfacePtr&& other) noexcept : fFace(std::exchange(other.fFace, nullptr)) {}
    InterfacePtr& operator=(InterfacePtr other) noexcept
    {
        std::swap(fFace, other.fFace);
        return *this;
    }
    ~InterfacePtr() { reset(); }

    I* get() const { return fFace; }
    I* operator->() const { return fFace; }
    I& operator*() const { return *fFace; }
    explicit operator bool() const { return fFace != nullptr; }
    bool operator==(std::nullptr_t) const { return fFace == nullptr; }

    // Gives up ownership without releasing.
    I* forget() { return std::exchange(fFace, nullptr); }
    void reset(I* adopted = nullptr)
    {
        if (fFace) fFace->Release();
        fFace = adopted;
    }

private:
    static I* Query(const IPMUnknown* from, PMIID interfaceID)
    {
        return from ? static_cast<I*>(from->QueryInterface(interfaceID)) : nullptr;
    }

    I* fFace = nullptr;
};
