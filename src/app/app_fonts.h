#pragma once

#include <QObject>
#include <thread>

// Registers the embedded Inter and Material Icons fonts; returns false when one is missing.
//
// Where the system has its own copies of these families, the embedded ones are the ones drawn:
// the system fonts are read first, so ours, added after, take their place.
bool loadAppFonts();

// Runs loadAppFonts() on a second thread, so the start-up builds its state meanwhile.
// wait() must come before anything lays out text (the first QML load): a font resolved
// earlier would be cached as a fallback family.
class AppFontLoader : public QObject
{
    Q_OBJECT
public:
    explicit AppFontLoader(QObject *parent = nullptr);
    ~AppFontLoader() override;

    // Blocks until the fonts are registered; true when all were. Returns at once when called again.
    bool wait();

private:
    bool m_loaded = false; // before m_thread, which sets it
    std::thread m_thread;
};
