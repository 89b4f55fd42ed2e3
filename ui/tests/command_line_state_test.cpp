// The dialog's command line: quorvex-cli's actions, read and applied as
// quorvex-cli applies them (checked against the built quorvex-cli on the
// same words), the dialog opened in the state they leave, the messages of
// rejected texts and usage errors; and Copy Command, whose line, run by a
// shell, reopens the same type and bytes.
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <random>
#include <vector>

#include "cli_run.h"
#include "command_line.h"
#include "dialog_driver.h"
#include "hex_text.h"
#include "resources/menu.h"
#include "shell_commands.h"
#include "type_mode.h"

using namespace quorvex;
using namespace quorvex::ui;
using namespace quorvex::ui::testing;

namespace {

// A command line's words as argv, the program's name first.
class Arguments {
 public:
  explicit Arguments(const QStringList& words) {
    storage_.push_back("quorvex");
    for (const QString& word : words) storage_.push_back(word.toStdString());
    for (std::string& word : storage_) pointers_.push_back(word.data());
  }
  std::span<char* const> span() const { return pointers_; }

 private:
  std::vector<std::string> storage_;
  std::vector<char*> pointers_;
};

// The words of a shell command line, as sh splits and unquotes them.
QStringList shell_words(const QString& line) {
  QProcess shell;
  shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\0' ") + line});
  shell.waitForFinished();
  QStringList words = QString::fromUtf8(shell.readAllStandardOutput()).split(QChar(u'\0'));
  words.removeLast();  // after the last NUL
  return words;
}

QString to_qstring(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

class CommandLineStateTest : public QObject {
  Q_OBJECT

 private:
  // A dialog opened on the command line `words`, which must be accepted.
  static std::unique_ptr<MainDialog> opened_on(const QStringList& words) {
    const Arguments arguments(words);
    const CommandLine line = read_command_line(arguments.span(), false);
    if (line.answer != CommandLineAnswer::Open) return nullptr;
    auto dialog = std::make_unique<MainDialog>();
    dialog->open_with(line.state);
    return dialog;
  }

 private slots:
  // The dialog opens with the fields, the type label and the type of
  // quorvex-cli's output for the same actions, in the widths of its type,
  // the focus in the Hex field.
  void opens_in_the_actions_state_data() {
    QTest::addColumn<QStringList>("words");
    QTest::newRow("the issue's: bfloat16 1.0") << QStringList{"-t", "bfloat16", "-x", "3f 80"};
    QTest::newRow("nothing: the Double e") << QStringList{};
    QTest::newRow("a Value commit keeps the typed text") << QStringList{"-v", "1.50"};
    QTest::newRow("Long Double converts the Double") << QStringList{"-v", "0.1", "-t", "long-double"};
    QTest::newRow("in order: bytes, then read as Short") << QStringList{"-x", "3f f0 00 00 00 00 12 34", "-t", "short"};
    QTest::newRow("Swapped, joined forms, abbreviations")
        << QStringList{"--ty=binary16", "-s01 3c", "--val", "-2.5", "-tuint8"};
    QTest::newRow("an alias, 256 characters")
        << QStringList{"-t", "quad", "--value", "0." + QString(253, u'3')};
    QTest::newRow("binary128 widens") << QStringList{"-t", "binary128", "-x", "3f ff 80 00 00 00 00 00 00 00 00 00 00 00 00 01"};
    QTest::newRow("a type of one byte") << QStringList{"--type", "int8"};
  }
  void opens_in_the_actions_state() {
    QFETCH(QStringList, words);
    const CliRun cli = run_cli(words);
    QCOMPARE(cli.status, 0);
    std::unique_ptr<MainDialog> dialog = opened_on(words);
    QVERIFY(dialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QCOMPARE(dialog->field(FieldId::Hex)->text(), cli.line("Hex"));
    QCOMPARE(dialog->field(FieldId::Swapped)->text(), cli.line("Hex - byteswapped"));
    QCOMPARE(dialog->field(FieldId::Value)->text(), cli.line("Value"));
    QCOMPARE(dialog->type_label()->text(), cli.line("Type"));
    QCOMPARE(QApplication::focusWidget(), dialog->field(FieldId::Hex));
    QCOMPARE(dialog->active_field(), FieldId::Hex);

    // The same as a dialog taken there by hand: its type's limits and
    // width; a further commit works as in that dialog.
    MainDialog by_hand;
    for (const TypeMode& info : kAllTypeModes)
      if (to_qstring(info.label) == cli.line("Type"))
        by_hand.command(info.menu_item != 0 ? info.menu_item
                                            : kMoreTypesFirstItem + static_cast<int>(&info - kAllTypeModes.data()));
    QCOMPARE(dialog->size(), by_hand.size());
    for (const FieldId id : {FieldId::Hex, FieldId::Swapped, FieldId::Value})
      QCOMPARE(dialog->field(id)->text_limit(), by_hand.field(id)->text_limit());
    dialog->init_menu(kViewMenu);
    by_hand.init_menu(kViewMenu);
    for (int id = 113; id <= kMoreTypesFirstItem + static_cast<int>(kAllTypeModes.size()); ++id)
      if (QAction* item = dialog->menu().item(id)) QCOMPARE(item->isChecked(), by_hand.menu().item(id)->isChecked());
    dialog->field(FieldId::Hex)->setText(cli.line("Hex"));
    dialog->command(kMainOk);
    const CliRun again = run_cli(words + QStringList{"-x", cli.line("Hex")});
    QCOMPARE(dialog->field(FieldId::Value)->text(), again.line("Value"));
  }

  // A rejected text: quorvex-cli's message, byte for byte, for each one
  // rejected, and the dialog does not open.  A usage error: quorvex-cli's
  // words for it (after "quorvex-cli: "), the texts escaped; --help and
  // --version win over it.
  void messages_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<int>("status");  // quorvex-cli's: 1 rejected, 2 usage error
    QTest::newRow("hex") << QStringList{"-x", "zz"} << 1;
    QTest::newRow("two, the rest applied") << QStringList{"-t", "short", "-x", "41", "-v", "12", "-s", "1 2 3"} << 1;
    QTest::newRow("a Value text of an Ieee type") << QStringList{"-t", "uint8", "-v", "256"} << 1;
    QTest::newRow("a Value text of the dialog's rules") << QStringList{"-v", "1.2.3"} << 1;
    QTest::newRow("control bytes") << QStringList{"-x", "\x1b[2J\x07"} << 1;
    QTest::newRow("unknown type") << QStringList{"-t", "bogus"} << 2;
    QTest::newRow("unknown type, escaped") << QStringList{"-t", "\x1b[2J"} << 2;
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2;
    QTest::newRow("missing text") << QStringList{"-x"} << 2;
    QTest::newRow("ambiguous") << QStringList{"--v", "1"} << 2;
    QTest::newRow("too long for a dialog type") << QStringList{"-v", QString(35, u'1')} << 2;
    QTest::newRow("too long for an Ieee type") << QStringList{"-t", "half", "-v", QString(257, u'1')} << 2;
    QTest::newRow("an operand") << QStringList{"-x", "00", "extra"} << 2;
  }
  void messages() {
    QFETCH(QStringList, words);
    QFETCH(int, status);
    const CliRun cli = run_cli(words);
    QCOMPARE(cli.status, status);
    const Arguments arguments(words);
    const CommandLine line = read_command_line(arguments.span(), false);
    QCOMPARE(line.answer, status == 1 ? CommandLineAnswer::Rejected : CommandLineAnswer::UsageError);
    QByteArray expected = cli.standard_error;
    if (status == 2) {
      expected = expected.split('\n').first();
      QVERIFY(expected.startsWith("quorvex-cli: "));
      expected.remove(0, 13);
    }
    QCOMPARE(QByteArray::fromStdString(line.message), expected);

    const Arguments with_help(words + QStringList{"--help"});
    QCOMPARE(read_command_line(with_help.span(), false).answer, CommandLineAnswer::Help);
    const Arguments with_version(QStringList{"--version"} + words);
    QCOMPARE(read_command_line(with_version.span(), false).answer, CommandLineAnswer::Version);
  }
  void rejected_text_on_a_terminal() {
    const Arguments arguments({"-x", "\x1b]0;x\x07 \xc2\x9b", "-x", QString::fromUtf8("caf\u00e9")});
    const CommandLine line = read_command_line(arguments.span(), true);
    QCOMPARE(line.answer, CommandLineAnswer::Rejected);
    QCOMPARE(QString::fromStdString(line.message),
             QString::fromUtf8("You wrongly entered...: \\x1b]0;x\\x07 \\xc2\\x9b\nYou wrongly entered...: caf\u00e9\n"));
  }

  // Copy Command: "quorvex -t NAME -x 'HEX'" for every type; split by a
  // shell and read as a command line, it opens a dialog on the same type
  // and bytes; run by a shell with quorvex-cli in its place, it prints
  // the same Hex text.
  void copy_command_reopens_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("committed");  // random bytes committed first
    for (std::size_t i = 0; i < kAllTypeModes.size(); ++i) {
      QTest::addRow("%s", std::string(kAllTypeModes[i].command_name).c_str()) << static_cast<int>(i) << false;
      QTest::addRow("%s, random bytes", std::string(kAllTypeModes[i].command_name).c_str()) << static_cast<int>(i) << true;
    }
  }
  void copy_command_reopens() {
    QFETCH(int, row);
    QFETCH(bool, committed);
    const TypeMode& info = kAllTypeModes[static_cast<std::size_t>(row)];
    OpenMainDialog open;
    MainDialog& dialog = open.dialog;
    dialog.command(info.menu_item != 0 ? info.menu_item : kMoreTypesFirstItem + row);
    if (committed) {
      std::mt19937 random(static_cast<unsigned>(row));
      QStringList bytes;
      for (int i = 0; i < info.bytes; ++i) bytes << QStringLiteral("%1").arg(random() & 0xff, 2, 16, QChar(u'0'));
      commit_hex(dialog, 0, bytes.join(u' '));
      QCOMPARE(dialog.field(FieldId::Hex)->text(), bytes.join(u' '));
    }
    const std::optional<QString> copied = dialog.copy_text(CopyKind::Command);
    QVERIFY(copied);
    // The Hex field's text: the encoding most significant byte first (for
    // VAX not the memory image reversed).
    const QString hex = QString::fromStdString(
        std::string(format_significance_order(dialog.store(), info.bytes, info.byte_order()).view()));
    QCOMPARE(*copied, QStringLiteral("%1 -t %2 -x '%3'").arg(own_program(), to_qstring(info.command_name), hex));

    QStringList words = shell_words(*copied);
    QCOMPARE(QFileInfo(words.first()).canonicalFilePath(), QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    words.removeFirst();
    std::unique_ptr<MainDialog> reopened = opened_on(words);
    QVERIFY(reopened);
    QCOMPARE(reopened->type_mode(), dialog.type_mode());
    QCOMPARE(reopened->field(FieldId::Hex)->text(), dialog.field(FieldId::Hex)->text());
    QCOMPARE(reopened->type_label()->text(), dialog.type_label()->text());
    const std::span<const std::uint8_t> bytes(dialog.store().bytes.data(), static_cast<std::size_t>(info.bytes));
    QVERIFY(std::equal(bytes.begin(), bytes.end(), reopened->store().bytes.begin()));

    QString cli_line = *copied;
    cli_line.replace(0, own_program().size(), QStringLiteral(QUORVEX_CLI));
    QProcess shell;
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), cli_line});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    QVERIFY(QString::fromLatin1(shell.readAllStandardOutput()).startsWith("Hex: " + hex + "\n"));
  }

  // The program's own name stands first: a path with characters the shell
  // reads otherwise is quoted.
  void copy_command_program() {
    QCOMPARE(reopen_command(initial_store(), TypeMode::Double, shell_word(QStringLiteral("/opt/my q/quorvex"))),
             QStringLiteral("'/opt/my q/quorvex' -t double -x '40 05 bf 0a 8b 14 57 69'"));
    QCOMPARE(shell_words(reopen_command(initial_store(), TypeMode::Short, shell_word(QStringLiteral("/tmp/it's/quorvex")))),
             (QStringList{"/tmp/it's/quorvex", "-t", "short", "-x", "57 69"}));
  }
};

QTEST_MAIN(CommandLineStateTest)
#include "command_line_state_test.moc"
