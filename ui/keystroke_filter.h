// The keystroke filter of one entry field: an event filter that sees the
// field's key and input-method events before the field does, turns each
// into character messages and refuses, with the warning alarm, every
// character that keystroke_decision refuses.  Everything else reaches the
// field unchanged.
#pragma once

#include <QObject>

#include "commit.h"

namespace quorvex::ui {

class KeystrokeFilter : public QObject {
 public:
  // Installs the filter on `field_widget`, which owns it.
  KeystrokeFilter(FieldId field, QObject* field_widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FieldId field_;
};

}  // namespace quorvex::ui
