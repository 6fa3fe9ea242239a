#pragma once

class AppScope;
class QtWindowControl;

// The real facilities given to a scope that start-up still has to connect to its window.
struct RealPlatform {
    QtWindowControl *windowControl = nullptr;
};

// Gives the scope the real platform facilities (the composition root calls this once).
RealPlatform installRealPlatform(AppScope &scope);
