// What the dialog writes on its standard streams (the usage after a wrong
// option, the display it cannot open, Qt's warnings) carries text from its
// command line and its environment.  Each line goes out with its control
// characters and the bytes that are not UTF-8 escaped, as quorvex-cli
// shows such text on a terminal, so that it cannot drive the terminal;
// the line ends and tabs stay:
//
//   message_bytes(u"quorvex: Unknown option '\x1b[2J'.\n")
//     == "quorvex: Unknown option '\\x1b[2J'.\n"
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvex::ui {

// `bytes` (UTF-8 or not) made safe line by line.
QByteArray message_bytes(QByteArrayView bytes);
// The same for a text, written as UTF-8.
QByteArray message_bytes(const QString& text);

}  // namespace quorvex::ui
