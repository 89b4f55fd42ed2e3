// The keystroke filter of one entry field: an event filter that sees the
// field's key and input-method events before the field does, judges each
// typed character with keystroke_decision and refuses, with the warning
// alarm, every one it refuses.  Everything else reaches the field unchanged;
// pasted text is the field's own business (entry_field.h).
#pragma once

#include <QObject>

#include "commit.h"

namespace quorvex::ui {

class KeystrokeFilter final : public QObject {
  Q_OBJECT

 public:
  // Installs the filter on `field_widget`, which owns it.
  KeystrokeFilter(FieldId field, QObject* field_widget);

  // The rules of the type mode the field's texts are read with (the
  // dialog's until set).
  void set_rules(TextRules rules) { rules_ = rules; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FieldId field_;
  TextRules rules_ = TextRules::Dialog;
};

}  // namespace quorvex::ui
