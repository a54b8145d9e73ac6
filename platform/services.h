// What the screens ask of the platform, behind one small interface so tests can stand in for it.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>

#include "common/sound_cue.h"

class QWidget;

namespace minaton {

class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // A modal box with Yes and No and no icon, Yes the default; true when Yes was chosen.
    virtual bool AskYesNo(QWidget* parent, const QString& title, const QString& text) = 0;

    // A new, idle sound player for a screen.
    virtual std::unique_ptr<SoundPlayer> NewSoundPlayer() = 0;

    // Starts a program that lies beside this one, given as "grocer.exe", without waiting.
    // Throws ProgramStartFailure.
    virtual void StartProgram(const QString& fileName) = 0;

    // Reports a failure the screens do not answer themselves and ends the program with code 1.
    virtual void ReportFatal(const std::exception& failure) = 0;

    // Ends the program normally, with code 0.
    virtual void EndProgram() = 0;
};

// Runs one event handler to its end; a failure escaping it is reported and ends the program.
void RunHandler(PlatformServices& services, const std::function<void()>& handler);

}  // namespace minaton
