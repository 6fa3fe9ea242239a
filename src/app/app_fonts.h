#pragma once

// Loads the embedded Inter and Material Icons fonts; returns false when one is missing.
bool loadAppFonts();
