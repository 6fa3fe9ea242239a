#pragma once

#include <QString>
#include <optional>

// What the navigation guard reads from the sign-in state at each navigation.
struct GuardInputs {
    // Fully signed in with a store.
    bool isAuthenticated = false;
    // Signed in to the server, but one of several stores must still be chosen.
    bool needsStoreSelection = false;
    // The terminal still knows its stores (it was signed in before in this run).
    bool storesKnown = false;
};

// The guard's answer for one requested path: where it sends the window, or nothing to stay.
std::optional<QString> guardRedirect(const QString &path, const GuardInputs &inputs);

// Longest chain of redirects followed for one navigation.
inline constexpr int maxRedirects = 5;

// The path the window ends on for a requested path, following at most five redirects.
QString resolveRoute(const QString &path, bool isAuthenticated, bool needsStoreSelection,
                     bool storesKnown);
QString resolveRoute(const QString &path, const GuardInputs &inputs);
