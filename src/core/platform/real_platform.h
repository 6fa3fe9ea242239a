#pragma once

class AppScope;

// Gives the scope the real platform facilities (the composition root calls this once).
void installRealPlatform(AppScope &scope);
