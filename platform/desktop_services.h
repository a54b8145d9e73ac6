#pragma once

#include <QMessageBox>
#include <functional>
#include <memory>
#include <string>

#include "platform/services.h"

class QApplication;

namespace minaton {

// Questions, menus and error boxes: text of 14 points, buttons and menu entries 44 pixels high.
inline constexpr double kDecisionPoints = 14;
inline constexpr int kDecisionHeight = 44;

// Sets up what every program shares: Japanese standard buttons, the style, the icon, large type
// for menus and questions.
void PrepareApplication(QApplication& application);

// A line on stderr, then the Japanese error box; ends the program with code 1.
[[noreturn]] void ShowFatalError(const std::string& logLine, const QString& message);
// What the program still does when a failure ends it, after the error box (one step at most).
void BeforeFatalExit(std::function<void()> step);

// Who draws a box's title: the box itself, like the pupil's screens, or the window manager's
// frame, like the teacher's window.
enum class BoxFrame { kOwn, kWindowManagers };

// The Yes/No question box: no icon, Yes as the default button.
std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& title,
                                             const QString& text, BoxFrame frame = BoxFrame::kOwn);

// The real platform: message boxes, SDL2_mixer sound, programs started beside this one.
class DesktopServices : public PlatformServices {
public:
    bool AskYesNo(QWidget* parent, const QString& title, const QString& text) override;
    std::unique_ptr<SoundPlayer> NewSoundPlayer() override;
    void StartProgram(const QString& fileName) override;
    [[noreturn]] void ReportFatal(const std::exception& failure) override;
    void EndProgram() override;
};

}  // namespace minaton
