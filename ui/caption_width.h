// Room for a window's caption in its title bar.  The title bar belongs to
// the window manager, whose font and buttons the program cannot know, so a
// message box, which Qt sizes by its text alone, can end up too narrow for
// its caption, and the window manager cuts the caption short.
#pragma once

class QMessageBox;
class QWidget;

namespace quorvex::ui {

// The title-bar squares beside a caption: the window icon, three buttons
// (minimise, maximise, close) and one for the bar's margins.
inline constexpr int kTitleBarSquares = 5;

// The width `window` needs for its title bar to show its caption whole:
// the caption in the bold form of the font Qt gives title bars, and
// kTitleBarSquares squares as high as a title bar (QStyle::PM_TitleBarHeight).
// With a 9-point sans-serif font and the Fusion style that is 154 + 5 x 24
// = 274 pixels for "You wrongly entered...", where a plain message box of
// a short text is 184 pixels wide.
int caption_width(const QWidget& window);

// Makes `box` at least caption_width wide.  Its icon, text and buttons keep
// their places and its height stays.
void widen_for_caption(QMessageBox& box);

}  // namespace quorvex::ui
