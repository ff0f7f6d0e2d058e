/*
 * Turns a session script, one command a line, into a list of SessionCommand values, or stops with
 * an error naming the line. readScript loads the text and hands it to parseScript, which looks the
 * first word up in kWords, keeps the rest as the raw argument and checks that argument's form by
 * kind. The argument stays one string: layout(), file(), readings(), approver() and labels() cut
 * it up anew on each call, and what they return is meaningful only for the kinds whose form was
 * checked here. Checking covers form alone; whether a chamber, layout or file exists is not asked.
 */
#include "sessionscript.h"

#include <QFile>
#include <algorithm>
#include <QRegularExpression>

namespace Host {

namespace {

// One spelling and the kind it stands for. Several spellings may share a kind, so the way back
// from kind to text is SessionCommand::word(), not this table.
struct Word
{
    const char16_t *text;
    SessionCommand::Kind kind;
};

// The accented spellings too, as an operator would write them.
const Word kWords[] = {
    {u"camara", SessionCommand::Kind::Camara},     {u"câmara", SessionCommand::Kind::Camara},
    {u"endereco", SessionCommand::Kind::Endereco}, {u"endereço", SessionCommand::Kind::Endereco},
    {u"etiqueta", SessionCommand::Kind::Etiqueta}, {u"digita", SessionCommand::Kind::Digita},
    {u"escaneia", SessionCommand::Kind::Escaneia},
    {u"rajada", SessionCommand::Kind::Rajada},     {u"importa", SessionCommand::Kind::Importa},
    {u"experimenta", SessionCommand::Kind::Experimenta},
    {u"experimenta-importa", SessionCommand::Kind::ExperimentaImporta},
    {u"testa", SessionCommand::Kind::Testa},
    {u"desfaz", SessionCommand::Kind::Desfaz},
    {u"transferir", SessionCommand::Kind::Transferir},
    {u"transferir-selecionadas", SessionCommand::Kind::TransferirSelecionadas},
    {u"contabilizacao", SessionCommand::Kind::Contabilizacao}, {u"contabilização", SessionCommand::Kind::Contabilizacao},
    {u"pausa", SessionCommand::Kind::Pausa},
    {u"repete", SessionCommand::Kind::Repete},     {u"fim", SessionCommand::Kind::Fim},
};

// A pause is a scanner's rhythm, not a way to hold the host for good.
constexpr int kLongestPauseMs = 60000;
// A repetition runs for a fixed time, at most a working day's hour.
constexpr int kLongestRepetitionSeconds = 3600;

// One to twelve digits with no sign, so negative numbers and the empty string fail while 0 passes.
// Twelve digits fit a 64-bit integer but not an int, which is why the range checks below convert
// with toLongLong.
bool isCode(const QString &text)
{
    // Static, so the pattern is built once and not for each code checked.
    static const QRegularExpression code(QStringLiteral("^\\d{1,12}$"));
    return code.match(text).hasMatch();
}

} // namespace

// Gives the unaccented spelling even when the script used the accented one. parseScript puts it in
// the messages shared by several kinds, so kind must be set before it is called.
QString SessionCommand::word() const
{
    switch (kind) {
    case Kind::Camara:
        return QStringLiteral("camara");
    case Kind::Endereco:
        return QStringLiteral("endereco");
    case Kind::Etiqueta:
        return QStringLiteral("etiqueta");
    case Kind::Digita:
        return QStringLiteral("digita");
    case Kind::Escaneia:
        return QStringLiteral("escaneia");
    case Kind::Rajada:
        return QStringLiteral("rajada");
    case Kind::Importa:
        return QStringLiteral("importa");
    case Kind::Experimenta:
        return QStringLiteral("experimenta");
    case Kind::ExperimentaImporta:
        return QStringLiteral("experimenta-importa");
    case Kind::Testa:
        return QStringLiteral("testa");
    case Kind::Desfaz:
        return QStringLiteral("desfaz");
    case Kind::Transferir:
        return QStringLiteral("transferir");
    case Kind::TransferirSelecionadas:
        return QStringLiteral("transferir-selecionadas");
    case Kind::Contabilizacao:
        return QStringLiteral("contabilizacao");
    case Kind::Pausa:
        return QStringLiteral("pausa");
    case Kind::Repete:
        return QStringLiteral("repete");
    case Kind::Fim:
        return QStringLiteral("fim");
    }
    return {};
}

// The argument up to its first blank. This relies on the argument being trimmed: a leading blank
// would make the first section empty.
QString SessionCommand::layout() const
{
    return argument.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
}

// Everything after the layout, so a path may hold blanks: "12 C:/dados/carga 1.txt" gives layout
// "12" and file "C:/dados/carga 1.txt". With a layout alone the result is empty, which parseScript
// refuses.
QString SessionCommand::file() const
{
    return argument.mid(layout().size()).trimmed();
}

// The first word as a number, and 0 when there is none or it is not a number. For desfaz the
// parser has already held it to 1 to 20.
int SessionCommand::readings() const
{
    return labels().value(0).toInt();
}

// The second word in capitals: "3 chefe" gives CHEFE, and "3" alone gives SUPERVISOR.
QString SessionCommand::approver() const
{
    return labels().value(1, QStringLiteral("SUPERVISOR")).toUpper();
}

// Splits on runs of blanks and drops empty pieces, so an empty argument gives an empty list and
// not a list with one empty string. Also serves for the codes of a transfer and the words of
// desfaz.
QStringList SessionCommand::labels() const
{
    return argument.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Stops at the first error. The commands read before it are still in the result, so the error has
// to be looked at before the commands are used.
ParsedScript parseScript(const QString &text)
{
    ParsedScript parsed;
    // Empty lines are kept by the split, so index plus one is the line number an editor shows,
    // comments and blank lines included.
    const QStringList lines = text.split(u'\n');
    // Zero can mean "none open" because line numbers start at 1.
    int openRepetition = 0; // the line of the repete without its fim yet
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i) + 1;
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Only the command word is lowered; the argument keeps its case, since it may be a label
        // or a path.
        const qsizetype space = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString word = (space < 0 ? line : line.left(space)).toLower();
        SessionCommand command;
        command.line = number;
        command.argument = space < 0 ? QString() : line.mid(space).trimmed();
        // The whole word is compared, so "experimenta" and "experimenta-importa" cannot be taken
        // for each other.
        const auto known = std::find_if(std::begin(kWords), std::end(kWords),
                                        [&word](const Word &w) { return word == QStringView(w.text); });
        if (known == std::end(kWords)) {
            // This list is written by hand, not built from kWords, so a new command has to be
            // added here as well as to the table, word() and the switch below.
            parsed.error = QStringLiteral("line %1: unknown command \"%2\" (camara, endereco, etiqueta, digita, escaneia, "
                                          "rajada, pausa, repete, fim, importa, experimenta, experimenta-importa, "
                                          "testa, desfaz, transferir, transferir-selecionadas, "
                                          "contabilizacao)")
                               .arg(number)
                               .arg(word);
            return parsed;
        }
        command.kind = known->kind;
        switch (command.kind) {
        case SessionCommand::Kind::Camara:
            if (!isCode(command.argument)) {
                parsed.error = QStringLiteral("line %1: camara takes the chamber's code, a whole number, not \"%2\"")
                                   .arg(number)
                                   .arg(command.argument);
                return parsed;
            }
            break;
        case SessionCommand::Kind::Endereco:
            // A bare endereco means address 0. The default must be set before the check, as isCode
            // refuses an empty string.
            if (command.argument.isEmpty())
                command.argument = QStringLiteral("0");
            if (!isCode(command.argument)) {
                parsed.error = QStringLiteral("line %1: endereco takes the address's code, a whole number, not \"%2\"")
                                   .arg(number)
                                   .arg(command.argument);
                return parsed;
            }
            break;
        case SessionCommand::Kind::Rajada:
            if (command.argument.isEmpty()) {
                parsed.error = QStringLiteral("line %1: rajada takes the labels, separated by blanks").arg(number);
                return parsed;
            }
            break;
        case SessionCommand::Kind::Importa:
        case SessionCommand::Kind::Experimenta:
        case SessionCommand::Kind::ExperimentaImporta:
            if (!isCode(command.layout()) || command.file().isEmpty()) {
                // The script's own text is filled in last, together with the word, so a "%1"
                // inside a path is not taken for a place marker.
                parsed.error = QStringLiteral("line %1: %2 takes the layout's id, a whole number, then the "
                                              "collector file's path, not \"%3\"")
                                   .arg(number)
                                   .arg(command.word(), command.argument);
                return parsed;
            }
            break;
        case SessionCommand::Kind::Pausa:
            if (!isCode(command.argument) || command.argument.toLongLong() > kLongestPauseMs) {
                parsed.error = QStringLiteral("line %1: pausa takes the milliseconds to wait, 0 to %2, not \"%3\"")
                                   .arg(number)
                                   .arg(kLongestPauseMs)
                                   .arg(command.argument);
                return parsed;
            }
            break;
        case SessionCommand::Kind::Repete:
            // One line number is enough to track the open block because blocks cannot nest.
            if (openRepetition) {
                parsed.error = QStringLiteral("line %1: repete inside the repete of line %2 (end that one with fim first)")
                                   .arg(number)
                                   .arg(openRepetition);
                return parsed;
            }
            if (!isCode(command.argument) || command.argument.toLongLong() < 1
                || command.argument.toLongLong() > kLongestRepetitionSeconds) {
                parsed.error = QStringLiteral("line %1: repete takes the seconds to repeat for, 1 to %2, not \"%3\"")
                                   .arg(number)
                                   .arg(kLongestRepetitionSeconds)
                                   .arg(command.argument);
                return parsed;
            }
            openRepetition = number;
            break;
        case SessionCommand::Kind::Fim:
            // A remark after fim counts as an argument and is refused: # starts a comment only at
            // the beginning of a line.
            if (!openRepetition || !command.argument.isEmpty()) {
                parsed.error = QStringLiteral("line %1: fim ends a repete and takes nothing").arg(number);
                return parsed;
            }
            openRepetition = 0;
            break;
        // The braces give ok and count a scope of their own; without them the later case labels
        // would jump past their initialisation, which C++ does not allow.
        case SessionCommand::Kind::Contabilizacao: {
            bool ok = false;
            // An empty, non-numeric or overflowing argument leaves ok false, so isCode is not
            // needed here.
            const int count = command.argument.toInt(&ok);
            if (!ok || count < 1 || count > 9999) {
                parsed.error = QStringLiteral("line %1: contabilizacao takes how many inconsistencies, 1 to 9999, "
                                              "not \"%2\"")
                                   .arg(number)
                                   .arg(command.argument);
                return parsed;
            }
            break;
        }
        case SessionCommand::Kind::Transferir: {
            const QStringList codes = command.labels();
            if (codes.size() != 4 || !std::all_of(codes.begin(), codes.end(), isCode)) {
                parsed.error = QStringLiteral("line %1: transferir takes four codes: origin chamber, origin address, "
                                              "destination chamber, destination address (0 for none)")
                                   .arg(number);
                return parsed;
            }
            break;
        }
        case SessionCommand::Kind::TransferirSelecionadas: {
            // Only the chamber's code is checked. The box numbers after it pass as written, and a
            // chamber alone is valid.
            const QStringList words = command.labels();
            if (words.isEmpty() || !isCode(words.first())) {
                parsed.error = QStringLiteral("line %1: transferir-selecionadas takes the destination chamber's code, "
                                              "then the box numbers to select (none: every listed box)")
                                   .arg(number);
                return parsed;
            }
            break;
        }
        case SessionCommand::Kind::Desfaz: {
            // A count of one or two digits and at most one word of ASCII letters, digits or
            // underscores. The pattern lets 0 and 21 to 99 through, so the range is tested
            // separately.
            static const QRegularExpression form(QStringLiteral("^(\\d{1,2})(\\s+\\w+)?$"));
            const QRegularExpressionMatch m = form.match(command.argument);
            if (!m.hasMatch() || m.captured(1).toInt() < 1 || m.captured(1).toInt() > 20) {
                parsed.error = QStringLiteral("line %1: desfaz takes how many of the newest readings to undo, 1 to 20, "
                                              "then the approving supervisor's user name (SUPERVISOR when none), not "
                                              "\"%2\"")
                                   .arg(number)
                                   .arg(command.argument);
                return parsed;
            }
            break;
        }
        // The label is kept whole, inner blanks included, whereas rajada's argument is a list
        // split at blanks.
        case SessionCommand::Kind::Etiqueta:
        case SessionCommand::Kind::Digita:
        case SessionCommand::Kind::Escaneia:
        case SessionCommand::Kind::Testa:
            if (command.argument.isEmpty()) {
                parsed.error = QStringLiteral("line %1: %2 takes the label's text").arg(number).arg(command.word());
                return parsed;
            }
            break;
        }
        // repete and fim are appended like the others, so "repete 60", "etiqueta X", "fim" gives
        // three commands, and whoever runs the list finds the block by those two. Without an
        // error, each repete has its fim after it.
        parsed.commands.append(command);
    }
    // Only the end of the text can show that a fim is missing; the message names the line of the
    // repete left open.
    if (openRepetition)
        parsed.error = QStringLiteral("line %1: repete without its fim").arg(openRepetition);
    return parsed;
}

// A file that cannot be opened gives the system's reason as the error, with no line number. An
// empty file is no error: it gives no commands.
ParsedScript readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ParsedScript parsed;
        parsed.error = file.errorString();
        return parsed;
    }
    return parseScript(QString::fromUtf8(file.readAll()));
}

} // namespace Host
