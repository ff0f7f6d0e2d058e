/*
 * Rewrites a statement's tokens so that an engine with other rules gives the server's results.
 * rewriteExpressions turns the tokens into a tree, runs Rewriter over it and flattens the tree
 * back into the same tokens. A level is handled after the levels nested in it: literals and calls
 * first, then chains of operators, then comparisons, then ORDER BY items. That order matters,
 * since a step that wraps an operand in a call puts it where the later steps of the level no
 * longer look. Types are inferred from column names, literals, function names and operators.
 */
#include "sqlexpressions.h"

#include "sql/errors.h"
#include "sql/expressiontree.h"

namespace Platform::Sql {

namespace {

using namespace ExpressionTree;

// What can be told of an expression without running it. Unknown covers bound values, CASE and
// column names outside the schema's sets; an Unknown operand never causes the other side of a
// comparison to be converted.
enum class Type { Unknown, Number, Text, Date };

class Rewriter
{
public:
    Rewriter(const ColumnNames &columns, const ExpressionRules &rules) : m_columns(columns), m_rules(rules) {}

    // Works from the inside out: the recursion finishes the children before this level reads them.
    // Chains must be rewritten before comparisons: the other way round, a || b = 5 would become
    // to_number(a || b) = 5 with the || inside a new call, and rewriteChains, which stays on one
    // level, would leave it there.
    void process(Nodes &s)
    {
        for (Node &n : s) {
            if (n.kind == Node::Kind::Leaf)
                continue;
            if (n.kind == Node::Kind::Group) {
                // (+) is a group whose one significant child is the plus sign; (+ 5) has more
                // after the sign and passes.
                const int only = nextSignificant(n.children, 0);
                if (only < n.children.size() && isPunct(n.children[only], QLatin1StringView("+"))
                    && nextSignificant(n.children, only + 1) == n.children.size())
                    throw DatabaseError(
                        QStringLiteral("(+): the server's outer join is not emulated outside the ERP server; "
                                       "write it as LEFT JOIN"));
            }
            process(n.children);
        }
        for (int k = 0; k < s.size(); ++k) {
            Node &n = s[k];
            // The server has no empty text: the literal '' is NULL.
            if (n.kind == Node::Kind::Leaf && n.token.kind == TokenKind::String
                && n.token.text == QLatin1StringView("''"))
                n.token = Token{TokenKind::Word, QStringLiteral("NULL")};
            const QString word = wordOf(n);
            if (word == QLatin1StringView("CONNECT")) {
                const int by = nextSignificant(s, k + 1);
                if (by < s.size() && wordOf(s[by]) == QLatin1StringView("BY"))
                    throw DatabaseError(QStringLiteral(
                        "CONNECT BY: the server's hierarchical queries are not emulated outside the ERP server"));
            }
            if (word == QLatin1StringView("TRUNC") || word == QLatin1StringView("ROUND"))
                dayUnitForDates(s, k);
            if (word == QLatin1StringView("TO_CHAR") || word == QLatin1StringView("CONCAT"))
                datesAsSessionText(s, k);
        }
        rewriteChains(s);
        convertComparisons(s);
        orderNullsAsTheServer(s);
    }

    // The type of a whole node list, given only when a single chain spans it. Anything significant
    // left after the chain makes it Unknown.
    Type typeOf(const Nodes &s)
    {
        const int k = nextSignificant(s, 0);
        const Chain c = chain(s, k);
        if (c.operands.isEmpty() || nextSignificant(s, c.end) != s.size())
            return Type::Unknown;
        return typeOf(c);
    }

private:
    static Node word(const QString &text) { return leaf(TokenKind::Word, text); }
    static Node space() { return leaf(TokenKind::Space, QStringLiteral(" ")); }
    static Node comma() { return leaf(TokenKind::Punct, QStringLiteral(",")); }

    // Builds function(args) as a Call holding one group, the arguments joined by a comma and a
    // space. Callers that pass an empty name take only children.first(), the bracketed list, to
    // put behind a CONCAT or IN that is already in the statement.
    static Node call(const QString &function, const QList<Nodes> &args)
    {
        Nodes children;
        for (const Nodes &a : args) {
            if (!children.isEmpty()) {
                children.append(comma());
                children.append(space());
            }
            children += a;
        }
        Node n;
        n.kind = Node::Kind::Call;
        n.token = Token{TokenKind::Word, function};
        n.children = {group(children)};
        return n;
    }

    // a || b is concat(a, b); a / b is divide(a, b); the rest keeps its text.
    Nodes rebuild(const Chain &c)
    {
        // First pass: products and quotients are folded into terms, so that the second pass is
        // left with the additive operators and ||. For a * b / c + d, terms is {divide(a * b, c),
        // d} and additive is {+}.
        QList<Nodes> terms{c.operands.first()};
        QStringList additive;
        for (int i = 0; i < c.operators.size(); ++i) {
            const QString &op = c.operators[i];
            const Nodes &operand = c.operands[i + 1];
            if (op == u'*') {
                terms.last() += Nodes{space(), leaf(TokenKind::Punct, op), space()} + operand;
            } else if (op == u'/') {
                // The quotient takes the whole term so far as its first argument, which keeps
                // division left to right: a / b / c gives divide(divide(a, b), c).
                terms.last() = Nodes{call(QStringLiteral("divide"), {terms.last(), operand})};
            } else {
                additive.append(op);
                terms.append(operand);
            }
        }
        Nodes result = terms.first();
        // Second pass, left to right, with || on a level with + and -. A run of || is gathered
        // into one call and a + or - ends the run: a || b || c gives concat(a, b, c), and a || b +
        // c gives concat(a, b) + c.
        QList<Nodes> concatenated;
        auto closeConcat = [&] {
            if (!concatenated.isEmpty())
                result = Nodes{call(QStringLiteral("concat"), concatenated)};
            concatenated.clear();
        };
        for (int i = 0; i < additive.size(); ++i) {
            if (additive[i] == QLatin1StringView("||")) {
                // The first || of a run takes everything built so far as its first operand, so a +
                // b || c becomes concat(a + b, c).
                if (concatenated.isEmpty())
                    concatenated.append(asText(result));
                concatenated.append(asText(terms[i + 1]));
            } else {
                closeConcat();
                result += Nodes{space(), leaf(TokenKind::Punct, additive[i]), space()} + terms[i + 1];
            }
        }
        closeConcat();
        return result;
    }

    // Replaces each chain that holds a / or || by its rebuilt form and leaves other chains node
    // for node. The new form may have another number of nodes than the old one, so k moves on by
    // the new size and a rebuilt chain is not read a second time.
    void rewriteChains(Nodes &s)
    {
        for (int k = nextSignificant(s, 0); k < s.size(); k = nextSignificant(s, k)) {
            const Chain c = chain(s, k);
            if (c.operands.isEmpty()) {
                ++k;
                continue;
            }
            if (c.operators.contains(QStringLiteral("/")) || c.operators.contains(QStringLiteral("||"))) {
                const Nodes rebuilt = rebuild(c);
                s.remove(k, c.end - k);
                for (int i = 0; i < rebuilt.size(); ++i)
                    s.insert(k + i, rebuilt[i]);
                k += int(rebuilt.size());
            } else {
                k = c.end;
            }
        }
    }

    // A date turned into text takes the session's NLS_DATE_FORMAT, not its day number.
    Nodes asText(const Nodes &operand)
    {
        // typeOf is not asked in this case, so an operand of unknown type is wrapped as well.
        if (m_rules.typedValues)
            return Nodes{call(QStringLiteral("concat_text"), {operand})};
        if (typeOf(operand) != Type::Date)
            return operand;
        return Nodes{call(QStringLiteral("date_to_char"), {operand})};
    }

    // TO_CHAR(date) without a mask and CONCAT of dates: the session's date format.
    void datesAsSessionText(Nodes &s, int k)
    {
        const int g = nextSignificant(s, k + 1);
        if (g >= s.size() || s[g].kind != Node::Kind::Group)
            return;
        const QList<Nodes> args = arguments(s[g].children);
        // A mask as second argument leaves the call as it is. Without one, TO_CHAR(SYSDATE())
        // becomes date_to_char(SYSDATE()), while TO_CHAR of a number or of an unknown type stays.
        if (wordOf(s[k]) == QLatin1StringView("TO_CHAR")) {
            if (args.size() == 1 && m_rules.typedValues)
                return;
            if (args.size() == 1 && typeOf(args.first()) == Type::Date)
                s[k].token = Token{TokenKind::Word, QStringLiteral("date_to_char")};
            return;
        }
        bool dates = false;
        QList<Nodes> texts;
        for (const Nodes &a : args) {
            dates = dates || typeOf(a) == Type::Date;
            texts.append(asText(a));
        }
        // Only the bracketed list is exchanged; the name CONCAT before it stays. When no argument
        // needed wrapping, the original group is kept with its own spacing.
        if (dates || m_rules.typedValues)
            s[g] = call(QString(), texts).children.first();
    }

    static bool isComparison(const Node &n)
    {
        if (n.kind != Node::Kind::Leaf || n.token.kind != TokenKind::Punct)
            return false;
        static const QSet<QString> operators = {"=", "<>", "!=", "<", ">", "<=", ">="};
        return operators.contains(n.token.text);
    }

    // True for a lone ? only. In ? + 1 the operator already makes the type a Number, so it needs
    // no conversion.
    static bool isParameter(const Nodes &operand)
    {
        const int k = nextSignificant(operand, 0);
        return k < operand.size() && isPunct(operand[k], QLatin1StringView("?"))
               && nextSignificant(operand, k + 1) == operand.size();
    }

    // A character value or a bound value of any type: the server converts it when it meets a number.
    bool convertible(const Nodes &operand) { return isParameter(operand) || typeOf(operand) == Type::Text; }

    static Nodes toNumber(const Nodes &operand) { return Nodes{call(QStringLiteral("to_number"), {operand})}; }

    // Puts the given nodes in place of [begin, end). Positions from end on shift by with.size() -
    // (end - begin), which callers must allow for in the indexes they kept.
    static void replace(Nodes &s, int begin, int end, const Nodes &with)
    {
        s.remove(begin, end - begin);
        for (int i = 0; i < with.size(); ++i)
            s.insert(begin + i, with[i]);
    }

    // Where a number meets a character value in a comparison (=, <>, <, IN, BETWEEN...)
    // the server turns the character value into a NUMBER (ORA-01722 when it is none);
    // SQLite would compare them as text, or find them never equal. A bound value
    // meeting a number is converted too: its type is known only when it runs. The
    // number's side keeps its text, so a NUMBER column still uses its index.
    void convertComparisons(Nodes &s)
    {
        bool assigning = false; // UPDATE ... SET a = b assigns
        for (int k = nextSignificant(s, 0); k < s.size(); k = nextSignificant(s, k)) {
            const QString w = wordOf(s[k]);
            // Within SET an = is no comparison, so SET qty = ? keeps its bare parameter. The flag
            // belongs to one level, so a condition inside the brackets of an assigned value is
            // still converted.
            if (w == QLatin1StringView("SET"))
                assigning = true;
            else if (w == QLatin1StringView("WHERE") || w == QLatin1StringView("FROM")
                     || w == QLatin1StringView("RETURNING") || w == QLatin1StringView("SELECT"))
                assigning = false;
            const Chain left = chain(s, k);
            if (left.operands.isEmpty()) {
                ++k;
                continue;
            }
            // The left operand is wrapped last, after the values to its right; those replacements
            // lie behind it and leave its range valid.
            const Nodes leftNodes = s.mid(k, left.end - k);
            int op = nextSignificant(s, left.end);
            // NOT IN and NOT BETWEEN are handled as IN and BETWEEN, and the NOT stays where it is.
            if (op < s.size() && wordOf(s[op]) == QLatin1StringView("NOT"))
                op = nextSignificant(s, op + 1);
            if (op >= s.size()) {
                k = left.end;
                continue;
            }
            const QString opWord = wordOf(s[op]);
            // The values compared with the left operand, as [begin, end) of s.
            QList<std::pair<int, int>> others;
            int resume = left.end;
            if (isComparison(s[op]) && !assigning) {
                const int start = nextSignificant(s, op + 1);
                const Chain right = chain(s, start);
                if (!right.operands.isEmpty()) {
                    others.append({start, right.end});
                    resume = right.end;
                }
            } else if (opWord == QLatin1StringView("BETWEEN")) {
                // Both bounds must be readable, with the AND between them. Otherwise others stays
                // empty and the text is passed over unchanged.
                const int low = nextSignificant(s, op + 1);
                const Chain from = chain(s, low);
                const int andWord = from.operands.isEmpty() ? int(s.size()) : nextSignificant(s, from.end);
                if (andWord < s.size() && wordOf(s[andWord]) == QLatin1StringView("AND")) {
                    const int high = nextSignificant(s, andWord + 1);
                    const Chain to = chain(s, high);
                    if (!to.operands.isEmpty()) {
                        others = {{low, from.end}, {high, to.end}};
                        resume = to.end;
                    }
                }
            } else if (opWord == QLatin1StringView("IN")) {
                const int list = nextSignificant(s, op + 1);
                if (list < s.size() && s[list].kind == Node::Kind::Group) {
                    // Only a list of written values is converted; IN (SELECT ...) keeps both sides
                    // as they are.
                    const int first = nextSignificant(s[list].children, 0);
                    int shift = 0;
                    if (first < s[list].children.size() && wordOf(s[list].children[first]) != QLatin1StringView("SELECT"))
                        shift = convertInList(s, k, left.end, list);
                    // A shortened left operand pulls the list back by as many nodes: with the list
                    // at 6 and a left operand of 3 nodes turned into one call, shift is 2, the
                    // list is now at 4 and reading goes on at 5.
                    k = list + 1 - shift;
                    continue;
                }
            }
            if (others.isEmpty()) {
                k = left.end;
                continue;
            }
            const Type leftType = typeOf(left);
            bool othersNumbers = true;
            // Goes from the last value to the first, so that a replacement does not move the
            // ranges still to be handled. A wrapped value becomes a single node, so resume drops
            // by its old size less one.
            for (auto it = others.crbegin(); it != others.crend(); ++it) {
                const Nodes other = s.mid(it->first, it->second - it->first);
                if (leftType == Type::Number && convertible(other)) {
                    replace(s, it->first, it->second, toNumber(other));
                    resume -= int(other.size()) - 1;
                }
                othersNumbers = othersNumbers && typeOf(other) == Type::Number;
            }
            // The left side is wrapped when all the values are numbers: with name a text column,
            // name BETWEEN 1 AND 9 becomes to_number(name) BETWEEN 1 AND 9.
            if (othersNumbers && convertible(leftNodes)) {
                replace(s, k, left.end, toNumber(leftNodes));
                resume -= int(leftNodes.size()) - 1;
            }
            k = resume;
        }
    }

    // x IN (a, b, ...) compares x with each value; gives how many nodes fewer s has.
    int convertInList(Nodes &s, int begin, int end, int list)
    {
        const Nodes leftNodes = s.mid(begin, end - begin);
        const Type leftType = typeOf(leftNodes);
        QList<Nodes> values = arguments(s[list].children);
        bool numbers = true;
        bool changed = false;
        for (Nodes &v : values) {
            // With a number on the left, each text or ? in the list is wrapped by itself: for a
            // NUMBER column qty, qty IN (1, '2', ?) becomes qty IN (1, to_number('2'),
            // to_number(?)).
            if (leftType == Type::Number && convertible(v)) {
                v = toNumber(v);
                changed = true;
            }
            numbers = numbers && typeOf(v) == Type::Number;
        }
        if (changed)
            s[list] = call(QString(), values).children.first();
        if (!numbers || !convertible(leftNodes))
            return 0;
        // The other direction: for a text column code, code IN (1, 2) becomes to_number(code) IN
        // (1, 2). This comes after the last use of the list's index, which the replacement may
        // move.
        replace(s, begin, end, toNumber(leftNodes));
        return int(leftNodes.size()) - 1;
    }

    // TRUNC(date) and ROUND(date) work on days; on numbers they would move a date
    // before 1900 (a negative day number) the wrong way.
    void dayUnitForDates(Nodes &s, int k)
    {
        const int g = nextSignificant(s, k + 1);
        if (g >= s.size() || s[g].kind != Node::Kind::Group)
            return;
        const QList<Nodes> args = arguments(s[g].children);
        // Needs a sure date and no unit of its own: TRUNC(SYSDATE()) becomes TRUNC(SYSDATE(),
        // 'DD'), while a call with a second argument or on a number stays.
        if (args.size() != 1 || typeOf(args.first()) != Type::Date)
            return;
        s[g].children += Nodes{comma(), space(), leaf(TokenKind::String, QStringLiteral("'DD'"))};
    }

    Type typeOfOperand(const Nodes &operand)
    {
        const int k = nextSignificant(operand, 0);
        if (k >= operand.size())
            return Type::Unknown;
        const Node &n = operand[k];
        if (n.kind == Node::Kind::Group)
            return typeOf(n.children);
        // Of the functions this class makes with call(), divide and to_number give numbers;
        // concat, concat_text and date_to_char give text. Another one added there would read as
        // text unless it is named here.
        if (n.kind == Node::Kind::Call)
            return n.token.text == QLatin1StringView("divide") || n.token.text == QLatin1StringView("to_number")
                       ? Type::Number
                       : Type::Text;
        // A leading sign makes the operand a number whatever follows it. The branches of a CASE
        // are not looked into.
        if (n.kind == Node::Kind::Case || isPunct(n, QLatin1StringView("-")) || isPunct(n, QLatin1StringView("+")))
            return isPunct(n, QLatin1StringView("-")) || isPunct(n, QLatin1StringView("+")) ? Type::Number
                                                                                             : Type::Unknown;
        switch (n.token.kind) {
        case TokenKind::Number: return Type::Number;
        case TokenKind::String: return Type::Text;
        case TokenKind::Word: break;
        default: return Type::Unknown;
        }
        const QString name = wordOf(n);
        // SYSDATE() is matched as one token, brackets included, so it does not pass through the
        // function sets below.
        if (name == QLatin1StringView("SYSDATE()"))
            return Type::Date;
        // A name with a group behind it is a function. One that is in none of the four sets gives
        // Unknown, and values compared with it stay as written.
        const int g = nextSignificant(operand, k + 1);
        if (g < operand.size() && operand[g].kind == Node::Kind::Group) {
            static const QSet<QString> dates = {"TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY"};
            static const QSet<QString> likeFirst = {"TRUNC", "ROUND", "MAX", "MIN", "NVL", "COALESCE",
                                                    "GREATEST", "LEAST"};
            static const QSet<QString> texts = {"TO_CHAR", "SUBSTR", "LPAD", "RPAD", "TRIM", "LTRIM", "RTRIM",
                                                "UPPER", "LOWER", "REPLACE", "CONCAT", "INITCAP", "CHR",
                                                "DATE_TO_CHAR"};
            static const QSet<QString> numbers = {"TO_NUMBER", "LENGTH", "INSTR", "MOD", "POWER", "ABS", "SIGN",
                                                  "FLOOR", "CEIL", "COUNT", "SUM", "AVG"};
            if (dates.contains(name))
                return Type::Date;
            if (texts.contains(name))
                return Type::Text;
            if (numbers.contains(name))
                return Type::Number;
            // These functions are typed by their first argument alone: NVL(due, SYSDATE()) is a
            // date when due is a DATE column.
            if (likeFirst.contains(name))
                return typeOf(arguments(operand[g].children).first());
            return Type::Unknown;
        }
        // The column's own name: the last part of a dotted name.
        int last = k;
        for (int i = k; i < operand.size(); ++i)
            if (operand[i].kind == Node::Kind::Leaf && operand[i].token.isName())
                last = i;
        // The sets are keyed by lower-case names without table or alias, so o.Due is looked up as
        // due. A name in the date set is a date even if another set has it too.
        const QString column = operand[last].token.text.trimmed().toLower();
        if (m_columns.dates.contains(column))
            return Type::Date;
        if (m_columns.numbers.contains(column))
            return Type::Number;
        return m_columns.texts.contains(column) ? Type::Text : Type::Unknown;
    }

    // Folds the operators from left to right. A date less a date is a number and a date less
    // anything else stays a date: with due a DATE column, SYSDATE() - 1 is a date and SYSDATE() -
    // 1 - due is a number.
    Type typeOf(const Chain &c)
    {
        Type type = typeOfOperand(c.operands.first());
        for (int i = 0; i < c.operators.size(); ++i) {
            const QString &op = c.operators[i];
            const Type right = typeOfOperand(c.operands[i + 1]);
            if (op == QLatin1StringView("||"))
                type = Type::Text;
            else if (op == u'*' || op == u'/')
                type = Type::Number;
            else if (op == u'+')
                type = type == Type::Date || right == Type::Date ? Type::Date : Type::Number;
            else if (type == Type::Date)
                type = right == Type::Date ? Type::Number : Type::Date;
            else
                type = Type::Number;
        }
        return type;
    }

    // Whether the item is a column that holds no NULLs (name or alias.name).
    bool neverNull(const Nodes &s, int from, int last) const
    {
        // Accepts a plain or dotted name, with ASC or DESC passed over. A function call, a
        // position such as 1, or a second name without a dot before it gives false, and the item
        // then gets its NULLS clause.
        QString name;
        for (int j = from; j <= last; ++j) {
            if (isBlank(s[j]) || isPunct(s[j], QLatin1StringView(".")))
                continue;
            const QString w = wordOf(s[j]);
            if (w == QLatin1StringView("ASC") || w == QLatin1StringView("DESC"))
                continue;
            if (s[j].kind != Node::Kind::Leaf || s[j].token.kind != TokenKind::Word || isKeyword(w)
                || (!name.isEmpty() && !isPunct(s[j - 1], QLatin1StringView("."))))
                return false;
            // Each part after a dot overwrites the one before, so o.id leaves id.
            name = s[j].token.text.trimmed().toLower();
        }
        return !name.isEmpty() && m_columns.notNull.contains(name);
    }

    // The server sorts NULLs last ascending and first descending.
    void orderNullsAsTheServer(Nodes &s) const
    {
        for (int k = 0; k < s.size(); ++k) {
            if (wordOf(s[k]) != QLatin1StringView("ORDER"))
                continue;
            const int by = nextSignificant(s, k + 1);
            if (by >= s.size() || wordOf(s[by]) != QLatin1StringView("BY"))
                continue;
            int itemStart = by + 1;
            int i = itemStart;
            // Completes the item in [itemStart, end) and gives the number of nodes inserted, 0 or
            // 2, so that the caller can move its index along. An item that has its own NULLS
            // clause keeps it.
            auto finishItem = [&](int end) {
                int last = end - 1;
                while (last >= itemStart && isBlank(s[last]))
                    --last;
                if (last < itemStart)
                    return 0;
                for (int j = itemStart; j <= last; ++j)
                    if (wordOf(s[j]) == QLatin1StringView("NULLS"))
                        return 0;
                // Without NULLs the engine may still read the order from an index.
                if (neverNull(s, itemStart, last))
                    return 0;
                const bool descending = wordOf(s[last]) == QLatin1StringView("DESC");
                const QString nulls = descending ? QStringLiteral("NULLS FIRST") : QStringLiteral("NULLS LAST");
                // Both nodes go in at last + 1, the word first, so the space ends up before it:
                // due DESC becomes due DESC NULLS FIRST, ahead of any blanks that followed the
                // item.
                s.insert(last + 1, word(nulls));
                s.insert(last + 1, space());
                return 2;
            };
            // A comma inside brackets sits in a nested node and is not seen here, so only commas
            // between items count. The words end the whole ORDER BY; ROWS and RANGE do so in a
            // window clause.
            for (; i < s.size(); ++i) {
                const QString w = wordOf(s[i]);
                if (isPunct(s[i], QLatin1StringView(",")) || isPunct(s[i], QLatin1StringView(";"))
                    || w == QLatin1StringView("LIMIT") || w == QLatin1StringView("OFFSET")
                    || w == QLatin1StringView("FOR") || w == QLatin1StringView("ROWS")
                    || w == QLatin1StringView("RANGE") || w == QLatin1StringView("UNION")
                    || w == QLatin1StringView("MINUS") || w == QLatin1StringView("INTERSECT")
                    || w == QLatin1StringView("EXCEPT")) {
                    // Steps over the inserted nodes, so that i is on the delimiter again and the
                    // next test reads it.
                    i += finishItem(i);
                    if (!isPunct(s[i], QLatin1StringView(",")))
                        break;
                    itemStart = i + 1;
                }
            }
            // An ORDER BY that runs to the end of its level, as in an OVER clause, has no
            // delimiter to complete its last item.
            if (i >= s.size())
                finishItem(int(s.size()));
            k = i;
        }
    }

    // Both are references, so the caller's objects must outlive the rewriter; rewriteExpressions
    // keeps it for one call only.
    const ColumnNames &m_columns;
    const ExpressionRules &m_rules;

public:
    // Per column of the first select list at this level, whether it is a date expression.
    QList<bool> dateColumns(const Nodes &s)
    {
        // A query in brackets is read inside them. Any other beginning than SELECT, WITH included,
        // gives no flags.
        int k = nextSignificant(s, 0);
        if (k < s.size() && s[k].kind == Node::Kind::Group)
            return dateColumns(s[k].children);
        if (k >= s.size() || wordOf(s[k]) != QLatin1StringView("SELECT"))
            return {};
        k = nextSignificant(s, k + 1);
        if (k < s.size() && (wordOf(s[k]) == QLatin1StringView("DISTINCT") || wordOf(s[k]) == QLatin1StringView("ALL")
                             || wordOf(s[k]) == QLatin1StringView("UNIQUE")))
            ++k;
        QList<bool> flags;
        bool any = false;
        Nodes item;
        // Runs one step past the last node, so that a list without FROM still closes its last
        // item: SELECT SYSDATE() gives {true}.
        for (; k <= s.size(); ++k) {
            const bool endOfItem = k == s.size() || isPunct(s[k], QLatin1StringView(","))
                                   || wordOf(s[k]) == QLatin1StringView("FROM")
                                   || wordOf(s[k]) == QLatin1StringView("INTO");
            if (!endOfItem) {
                item.append(s[k]);
                continue;
            }
            for (const Node &n : std::as_const(item))
                if (isPunct(n, QLatin1StringView("*")))
                    return any ? flags : QList<bool>(); // a star: the columns after it are unknown
            // Unlike typeOf of a node list, this does not ask the chain to reach the end of the
            // item, so an alias may follow the expression.
            const Chain c = chain(item, nextSignificant(item, 0));
            const bool date = !c.operands.isEmpty() && typeOf(c) == Type::Date;
            flags.append(date);
            any = any || date;
            item.clear();
            if (k == s.size() || !isPunct(s[k], QLatin1StringView(",")))
                break;
        }
        // Callers cannot take the length for the number of columns: the list is empty when no
        // column is a date, and it stops short at a star.
        return any ? flags : QList<bool>();
    }
};

} // namespace

ExpressionResult rewriteExpressions(Tokens &tokens, const ColumnNames &columns, const ExpressionRules &rules)
{
    Nodes nodes = build(tokens);
    Rewriter rewriter(columns, rules);
    rewriter.process(nodes);
    ExpressionResult result;
    // Read from the rewritten tree, where TO_CHAR of a date is already a text and a quotient
    // already a divide call.
    result.dateColumns = rewriter.dateColumns(nodes);
    // The tokens are emptied only now, after process had its chance to throw on a construct that
    // is not emulated.
    tokens.clear();
    flatten(nodes, tokens);
    return result;
}

} // namespace Platform::Sql
