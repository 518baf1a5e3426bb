#pragma once
// Strongly typed identifiers. Every name space of the host has its own type, so that an interface ID
// cannot be passed where a class ID is expected: the same number means different things in each.
#include <compare>
#include <cstdint>
#include <functional>

template <class Tag>
class IDType {
public:
    constexpr IDType() = default;
    constexpr IDType(std::uint32_t value) : fValue(value) {}  // NOLINT: IDs are written as plain numbers

    constexpr std::uint32_t Get() const { return fValue; }
    constexpr bool IsValid() const { return fValue != 0; }

    friend constexpr bool operator==(IDType, IDType) = default;
    friend constexpr auto operator<=>(IDType, IDType) = default;

private:
    std::uint32_t fValue = 0;
};

template <class Tag>
struct std::hash<IDType<Tag>> {
    std::size_t operator()(IDType<Tag> id) const noexcept { return std::hash<std::uint32_t>()(id.Get()); }
};

using PMIID = IDType<struct PMIIDTag>;                       // interfaces
using ClassID = IDType<struct ClassIDTag>;                   // bosses
using ImplementationID = IDType<struct ImplementationIDTag>; // registered implementation classes
using PluginID = IDType<struct PluginIDTag>;                 // plug-ins
using WidgetID = IDType<struct WidgetIDTag>;                 // widgets of dialogs and panels
using ActionID = IDType<struct ActionIDTag>;                 // menu and context-menu actions
using ServiceID = IDType<struct ServiceIDTag>;               // services of the service registry
using RsrcID = IDType<struct RsrcIDTag>;                     // resources (dialogs, panels, row templates)
using UID = IDType<struct UIDTag>;                           // objects of a document database

inline constexpr ClassID kInvalidClass{0};
inline constexpr PMIID kInvalidInterfaceID{0};
inline constexpr ImplementationID kInvalidImpl{0};
inline constexpr WidgetID kInvalidWidgetID{0};
inline constexpr UID kInvalidUID{0};
