/*
 * Turns the text of one Jet statement into a syntax tree by recursive descent. The text is first
 * split into tokens; statement() then picks a method by the first keyword, and the clause methods
 * fill the Statement and call expr() for conditions and values. The expression methods form a
 * chain from OR down to primary(), where each handles the operators of its level and asks the next
 * one for operands. They all share m_pos, the place in the token list, which only moves forward.
 * Whatever is refused throws DbError, so no half-built tree is returned.
 */
#include "platform/db/jet/jetparser.h"

#include <QSet>

#include "platform/db/dberror.h"
#include "platform/db/jet/jettokenizer.h"

namespace fw::jet {

using namespace syntax;

namespace {

// Words that end or join clauses and so can be neither a column nor an alias.
const QSet<QString>& reservedWords() {
    // LEFT and RIGHT are not in the set, so Left(KNO, 2) can be read as a call; fromItem() tests
    // them itself. A reserved word still works as a quoted name, since isReserved() looks only at
    // plain ones.
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),      QStringLiteral("FROM"),      QStringLiteral("WHERE"),
        QStringLiteral("GROUP"),       QStringLiteral("BY"),        QStringLiteral("HAVING"),
        QStringLiteral("ORDER"),       QStringLiteral("AND"),       QStringLiteral("OR"),
        QStringLiteral("NOT"),         QStringLiteral("LIKE"),      QStringLiteral("IN"),
        QStringLiteral("IS"),          QStringLiteral("NULL"),      QStringLiteral("BETWEEN"),
        QStringLiteral("AS"),          QStringLiteral("ON"),        QStringLiteral("INTO"),
        QStringLiteral("VALUES"),      QStringLiteral("SET"),       QStringLiteral("DISTINCT"),
        QStringLiteral("DISTINCTROW"), QStringLiteral("TOP"),       QStringLiteral("UNION"),
        QStringLiteral("JOIN"),        QStringLiteral("INNER"),     QStringLiteral("OUTER"),
        QStringLiteral("ASC"),         QStringLiteral("DESC"),      QStringLiteral("XOR"),
        QStringLiteral("EQV"),         QStringLiteral("IMP"),       QStringLiteral("MOD"),
        QStringLiteral("EXISTS"),      QStringLiteral("ALL"),       QStringLiteral("ANY"),
        QStringLiteral("SOME"),        QStringLiteral("PERCENT"),   QStringLiteral("WITH"),
        QStringLiteral("PARAMETERS"),  QStringLiteral("TRANSFORM"), QStringLiteral("PIVOT"),
        QStringLiteral("CONSTRAINT"),
    };
    return words;
}

class Parser {
public:
    explicit Parser(const QString& sql) : m_tokens(tokenize(sql)) {}

    Statement statement() {
        Statement st;
        const Token& t = peek();
        if (t.type == Token::End) fail(QStringLiteral("语句为空"));
        if (t.isKeyword(QLatin1String("SELECT"))) {
            st.kind = StatementKind::Select;
            st.select = select(true);
        } else if (t.isKeyword(QLatin1String("INSERT"))) {
            insert(st);
        } else if (t.isKeyword(QLatin1String("UPDATE"))) {
            update(st);
        } else if (t.isKeyword(QLatin1String("DELETE"))) {
            remove(st);
        } else if (t.isKeyword(QLatin1String("CREATE"))) {
            create(st);
        } else if (t.isKeyword(QLatin1String("DROP"))) {
            drop(st);
        } else if (t.isKeyword(QLatin1String("ALTER"))) {
            alter(st);
        } else if (t.isKeyword(QLatin1String("TRANSFORM")) ||
                   t.isKeyword(QLatin1String("PARAMETERS")) ||
                   t.isKeyword(QLatin1String("PROCEDURE")) ||
                   t.isKeyword(QLatin1String("EXECUTE"))) {
            // These statements get a message that names them instead of the general syntax error.
            fail(QStringLiteral("不支持 %1 语句").arg(t.text.toUpper()));
        } else {
            syntaxError();
        }
        // One closing semicolon is allowed. Anything after it is refused rather than ignored, so a
        // second statement cannot go unnoticed.
        if (peek().isSymbol(QLatin1String(";"))) {
            next();
            if (peek().type != Token::End)
                fail(QStringLiteral("只能执行一条语句，“;”之后还有“%1”").arg(peek().text));
        }
        // The statement methods stop at the first token they have no use for, so leftovers such as
        // a misspelt clause are caught here.
        if (peek().type != Token::End) {
            if (peek().isKeyword(QLatin1String("UNION"))) fail(QStringLiteral("不支持 UNION"));
            syntaxError();
        }
        return st;
    }

private:
    [[noreturn]] void fail(const QString& what) const { throw DbError(untranslatable(what)); }

    [[noreturn]] void syntaxError() const {
        const Token& t = peek();
        if (t.type == Token::End) fail(QStringLiteral("语句不完整"));
        // The token's text comes without its quotes or brackets, so they are put back for the
        // message.
        QString shown = t.text;
        if (t.type == Token::String) shown = QLatin1Char('\'') + t.text + QLatin1Char('\'');
        if (t.type == Token::QuotedName) shown = QLatin1Char('[') + t.text + QLatin1Char(']');
        fail(QStringLiteral("“%1”附近有语法错误").arg(shown));
    }

    // Looking past the end gives the last token, which the parser takes to be End. The reference
    // stays valid during the whole parse because m_tokens does not change after construction;
    // callers rely on this when they keep a token across next().
    const Token& peek(int ahead = 0) const {
        const int i = qMin(m_pos + ahead, int(m_tokens.size()) - 1);
        return m_tokens.at(i);
    }
    const Token& next() {
        const Token& t = m_tokens.at(m_pos);
        // Stays on the last token instead of passing it, so m_pos remains a valid index however
        // often next() is called.
        if (m_pos < m_tokens.size() - 1) ++m_pos;
        return t;
    }
    // The accept methods consume a token only if it matches, and the expect methods throw if it
    // does not. Ignoring the result of an accept is how an optional word such as ASC is skipped.
    bool acceptKeyword(const char* k) {
        if (!peek().isKeyword(QLatin1String(k))) return false;
        next();
        return true;
    }
    bool acceptSymbol(const char* s) {
        if (!peek().isSymbol(QLatin1String(s))) return false;
        next();
        return true;
    }
    void expectKeyword(const char* k) {
        if (!acceptKeyword(k)) syntaxError();
    }
    void expectSymbol(const char* s) {
        if (!acceptSymbol(s)) syntaxError();
    }

    static bool isReserved(const Token& t) {
        return t.type == Token::Name && reservedWords().contains(t.text.toUpper());
    }
    bool atName() const {
        const Token& t = peek();
        return t.type == Token::QuotedName || (t.type == Token::Name && !isReserved(t));
    }
    QString name() {
        if (!atName()) syntaxError();
        return next().text;
    }

    // A table name, refusing a reference into another database file.
    QString tableName() {
        QString n = name();
        // Two tokens are looked at, because only IN with a string after it is the reference to
        // another database.
        if (peek().isKeyword(QLatin1String("IN")) && peek(1).type == Token::String)
            fail(QStringLiteral("不支持引用其他数据库的 IN '%1' 子句").arg(peek(1).text));
        return n;
    }

    // ---- statements ----

    std::unique_ptr<Select> select(bool topLevel) {
        // topLevel decides only how WITH is reported. In a nested SELECT the word is left to the
        // caller, whose expected ")" then fails.
        expectKeyword("SELECT");
        auto s = std::make_unique<Select>();
        if (acceptKeyword("DISTINCT") || acceptKeyword("DISTINCTROW")) {
            s->distinct = true;
        } else {
            acceptKeyword("ALL");
        }
        if (acceptKeyword("TOP")) {
            if (peek().type != Token::Number) syntaxError();
            // ok turns false for a number such as 1.5 or one beyond 64 bits, and the message about
            // a whole number follows.
            bool ok = false;
            s->top = next().text.toLongLong(&ok);
            if (!ok || s->top < 0) fail(QStringLiteral("TOP 之后应为整数"));
            if (peek().isKeyword(QLatin1String("PERCENT")))
                fail(QStringLiteral("不支持 TOP … PERCENT"));
        }
        do {
            SelectItem item;
            item.expr = expr();
            // A column alias needs AS. In SELECT KNO x FROM t the x ends the item list, matches no
            // clause and ends in a syntax error.
            if (acceptKeyword("AS")) item.alias = aliasName();
            s->items.push_back(std::move(item));
        } while (acceptSymbol(","));
        if (peek().isKeyword(QLatin1String("INTO"))) fail(QStringLiteral("不支持 SELECT … INTO"));
        if (acceptKeyword("FROM")) {
            do {
                s->from.push_back(fromItem());
            } while (acceptSymbol(","));
            // INNER and JOIN are reserved, and fromItem() does not take LEFT or RIGHT as an alias,
            // so a join after a table name arrives here and gets its own message.
            if (peek().isKeyword(QLatin1String("INNER")) ||
                peek().isKeyword(QLatin1String("LEFT")) ||
                peek().isKeyword(QLatin1String("RIGHT")) || peek().isKeyword(QLatin1String("JOIN")))
                fail(QStringLiteral("不支持 JOIN 连接，请用逗号连接表并在 WHERE 中写连接条件"));
        }
        if (acceptKeyword("WHERE")) s->where = expr();
        if (acceptKeyword("GROUP")) {
            expectKeyword("BY");
            do {
                s->groupBy.push_back(expr());
            } while (acceptSymbol(","));
        }
        if (acceptKeyword("HAVING")) s->having = expr();
        if (acceptKeyword("ORDER")) {
            expectKeyword("BY");
            do {
                OrderItem o;
                o.expr = expr();
                if (acceptKeyword("DESC")) {
                    o.descending = true;
                } else {
                    acceptKeyword("ASC");
                }
                s->orderBy.push_back(std::move(o));
            } while (acceptSymbol(","));
        }
        if (peek().isKeyword(QLatin1String("UNION"))) fail(QStringLiteral("不支持 UNION"));
        if (peek().isKeyword(QLatin1String("WITH")) && topLevel)
            fail(QStringLiteral("不支持 WITH OWNERACCESS OPTION"));
        return s;
    }

    QString aliasName() {
        if (peek().type == Token::String) return next().text;
        return name();
    }

    FromItem fromItem() {
        FromItem f;
        if (acceptSymbol("(")) {
            if (!peek().isKeyword(QLatin1String("SELECT"))) syntaxError();
            f.select = select(false);
            expectSymbol(")");
            acceptKeyword("AS");
            // AS may be left out before the alias of a nested SELECT, but the alias itself is
            // required.
            f.alias = name();
            return f;
        }
        f.table = tableName();
        // Without AS, a name after the table is its alias. LEFT and RIGHT pass atName() and are
        // excluded by hand; otherwise FROM a LEFT JOIN b would make LEFT the alias of a.
        if (acceptKeyword("AS")) {
            f.alias = name();
        } else if (atName() && !peek().isKeyword(QLatin1String("LEFT")) &&
                   !peek().isKeyword(QLatin1String("RIGHT"))) {
            f.alias = name();
        }
        return f;
    }

    void insert(Statement& st) {
        expectKeyword("INSERT");
        expectKeyword("INTO");
        st.kind = StatementKind::Insert;
        st.table = tableName();
        // The column list may be left out, and then nothing is added to st.columns.
        if (acceptSymbol("(")) {
            do {
                st.columns.push_back(columnName());
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (acceptKeyword("VALUES")) {
            expectSymbol("(");
            do {
                st.values.push_back(expr());
            } while (acceptSymbol(","));
            expectSymbol(")");
            if (peek().isSymbol(QLatin1String(",")))
                fail(QStringLiteral("INSERT … VALUES 只能插入一行"));
        } else if (peek().isKeyword(QLatin1String("SELECT"))) {
            st.select = select(true);
        } else {
            syntaxError();
        }
    }

    // A column named in a column list or a SET clause, possibly qualified by its table.
    QString columnName() {
        QString n = name();
        // The qualifier is read and dropped, so T.KNO gives KNO.
        if (acceptSymbol(".")) n = name();
        return n;
    }

    void update(Statement& st) {
        expectKeyword("UPDATE");
        st.kind = StatementKind::Update;
        st.table = tableName();
        if (peek().isSymbol(QLatin1String(",")) || peek().isKeyword(QLatin1String("INNER")) ||
            peek().isKeyword(QLatin1String("LEFT")) || peek().isKeyword(QLatin1String("RIGHT")))
            fail(QStringLiteral("UPDATE 只能修改一个表"));
        expectKeyword("SET");
        do {
            QString col = columnName();
            expectSymbol("=");
            // The first "=" was already taken as the assignment, so a later one belongs to the
            // expression: SET A = B = 1 gives A the result of comparing B with 1.
            st.assignments.emplace_back(col, expr());
        } while (acceptSymbol(","));
        if (acceptKeyword("WHERE")) st.where = expr();
    }

    void remove(Statement& st) {
        expectKeyword("DELETE");
        st.kind = StatementKind::Delete;
        // DELETE FROM t, DELETE * FROM t and DELETE t.* FROM t all lead to the same Statement,
        // since neither the star nor the name before it is stored.
        if (!acceptSymbol("*") && atName() && !peek().isKeyword(QLatin1String("FROM"))) {
            name();  // DELETE t.* FROM t
            expectSymbol(".");
            expectSymbol("*");
        }
        expectKeyword("FROM");
        st.table = tableName();
        if (peek().isSymbol(QLatin1String(",")) || peek().isKeyword(QLatin1String("INNER")))
            fail(QStringLiteral("DELETE 只能删除一个表的行"));
        if (acceptKeyword("WHERE")) st.where = expr();
    }

    void create(Statement& st) {
        expectKeyword("CREATE");
        if (acceptKeyword("TABLE")) {
            st.kind = StatementKind::CreateTable;
            st.table = name();
            expectSymbol("(");
            do {
                // Tested ahead of columnDef(), where this reserved word would end in the general
                // syntax error.
                if (peek().isKeyword(QLatin1String("CONSTRAINT")))
                    fail(QStringLiteral("不支持 CREATE TABLE 中的 CONSTRAINT 子句"));
                st.columnDefs.push_back(columnDef());
            } while (acceptSymbol(","));
            expectSymbol(")");
            return;
        }
        // Read only after TABLE was ruled out, so CREATE UNIQUE TABLE fails at the test for INDEX.
        st.unique = acceptKeyword("UNIQUE");
        if (!acceptKeyword("INDEX")) {
            if (peek().isKeyword(QLatin1String("VIEW")) ||
                peek().isKeyword(QLatin1String("PROCEDURE")))
                fail(QStringLiteral("不支持 CREATE %1").arg(peek().text.toUpper()));
            syntaxError();
        }
        st.kind = StatementKind::CreateIndex;
        st.index = name();
        expectKeyword("ON");
        st.table = name();
        expectSymbol("(");
        do {
            IndexColumn c;
            c.name = name();
            if (acceptKeyword("DESC")) {
                c.descending = true;
            } else {
                acceptKeyword("ASC");
            }
            st.indexColumns.push_back(c);
        } while (acceptSymbol(","));
        expectSymbol(")");
        if (peek().isKeyword(QLatin1String("WITH")))
            fail(QStringLiteral("不支持 CREATE INDEX … WITH 子句"));
    }

    ColumnDef columnDef() {
        // KNO CHAR(25) NOT NULL gives the name KNO, the type CHAR, the size 25 and notNull. The
        // type is stored as written; whether it is a known one is not decided here.
        ColumnDef c;
        c.name = name();
        if (peek().type != Token::Name) syntaxError();
        c.type = next().text;
        if (acceptSymbol("(")) {
            if (peek().type != Token::Number) syntaxError();
            bool ok = false;
            c.size = next().text.toInt(&ok);
            if (!ok || c.size <= 0) fail(QStringLiteral("字段 %1 的长度无效").arg(c.name));
            expectSymbol(")");
        }
        if (acceptKeyword("NOT")) {
            expectKeyword("NULL");
            c.notNull = true;
        } else if (peek().isKeyword(QLatin1String("CONSTRAINT")) ||
                   peek().isKeyword(QLatin1String("PRIMARY")) ||
                   peek().isKeyword(QLatin1String("UNIQUE")) ||
                   peek().isKeyword(QLatin1String("DEFAULT")) ||
                   peek().isKeyword(QLatin1String("REFERENCES"))) {
            fail(QStringLiteral("不支持字段 %1 的 %2 子句").arg(c.name, peek().text.toUpper()));
        }
        return c;
    }

    void drop(Statement& st) {
        expectKeyword("DROP");
        if (acceptKeyword("TABLE")) {
            st.kind = StatementKind::DropTable;
            st.table = name();
            return;
        }
        if (!acceptKeyword("INDEX")) syntaxError();
        st.kind = StatementKind::DropIndex;
        st.index = name();
        // The table is part of the statement's form, so DROP INDEX without ON is a syntax error.
        expectKeyword("ON");
        st.table = name();
    }

    void alter(Statement& st) {
        expectKeyword("ALTER");
        expectKeyword("TABLE");
        st.kind = StatementKind::AlterTable;
        st.table = name();
        if (acceptKeyword("ADD")) {
            if (peek().isKeyword(QLatin1String("CONSTRAINT")) ||
                peek().isKeyword(QLatin1String("PRIMARY")))
                fail(QStringLiteral("不支持 ALTER TABLE … ADD CONSTRAINT"));
            // COLUMN is optional after ADD and after DROP. One column is handled per statement: a
            // comma after it is left for statement() to refuse.
            acceptKeyword("COLUMN");
            st.columnDefs.push_back(columnDef());
        } else if (acceptKeyword("DROP")) {
            if (peek().isKeyword(QLatin1String("CONSTRAINT")))
                fail(QStringLiteral("不支持 ALTER TABLE … DROP CONSTRAINT"));
            acceptKeyword("COLUMN");
            st.dropColumn = name();
        } else if (peek().isKeyword(QLatin1String("ALTER"))) {
            fail(QStringLiteral("不支持 ALTER TABLE … ALTER COLUMN"));
        } else {
            syntaxError();
        }
    }

    // ---- expressions, in Jet's order of precedence ----

    ExprPtr make(Expr::Kind kind, const Token& at, QString text = {}) {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->text = std::move(text);
        // For an operator the position is that of the operator's own token, not of its left
        // operand.
        e->pos = at.pos;
        return e;
    }

    ExprPtr binary(const Token& at, const QString& op, ExprPtr l, ExprPtr r) {
        // The left operand is args[0] and the right one args[1]. AND and OR come in with a fixed
        // upper-case text, so the node does not depend on how the statement spelled them.
        auto e = make(Expr::Binary, at, op);
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return e;
    }

    void refuseOperator(const Token& t) {
        // No level of the chain handles these operators. Left alone they would end the expression
        // and show up later as a general syntax error, so they are refused by name where an
        // operator can follow an operand.
        for (const char* op : {"XOR", "EQV", "IMP", "MOD"})
            if (t.isKeyword(QLatin1String(op))) fail(QStringLiteral("不支持运算符 %1").arg(t.text));
        if (t.isSymbol(QLatin1String("\\")) || t.isSymbol(QLatin1String("^")))
            fail(QStringLiteral("不支持运算符 %1").arg(t.text));
    }

    ExprPtr expr() {
        // OR binds loosest and groups to the left: a OR b AND c becomes OR(a, AND(b, c)), and a OR
        // b OR c becomes OR(OR(a, b), c).
        ExprPtr l = andExpr();
        while (peek().isKeyword(QLatin1String("OR"))) {
            const Token& t = next();
            l = binary(t, QStringLiteral("OR"), std::move(l), andExpr());
        }
        refuseOperator(peek());
        return l;
    }

    ExprPtr andExpr() {
        ExprPtr l = notExpr();
        while (peek().isKeyword(QLatin1String("AND"))) {
            const Token& t = next();
            l = binary(t, QStringLiteral("AND"), std::move(l), notExpr());
        }
        return l;
    }

    ExprPtr notExpr() {
        if (peek().isKeyword(QLatin1String("NOT"))) {
            const Token& t = next();
            auto e = make(Expr::Unary, t, QStringLiteral("NOT"));
            // NOT stands above the comparisons, so NOT a = b negates the whole comparison. The
            // recursion allows NOT NOT a.
            e->args.push_back(notExpr());
            return e;
        }
        return comparison();
    }

    ExprPtr comparison() {
        ExprPtr l = concat();
        // Each round makes what was read so far the left operand of the next test, so a = b = c
        // becomes (a = b) = c.
        for (;;) {
            const Token& t = peek();
            if (t.type == Token::Symbol &&
                (t.text == QLatin1String("=") || t.text == QLatin1String("<>") ||
                 t.text == QLatin1String("<") || t.text == QLatin1String("<=") ||
                 t.text == QLatin1String(">") || t.text == QLatin1String(">="))) {
                next();
                l = binary(t, t.text, std::move(l), concat());
                continue;
            }
            bool negated = false;
            // NOT is consumed here only when LIKE, IN or BETWEEN follows, so one of the branches
            // below is sure to use negated. In any other place it is left alone and ends the
            // comparison.
            if (t.isKeyword(QLatin1String("NOT")) &&
                (peek(1).isKeyword(QLatin1String("LIKE")) ||
                 peek(1).isKeyword(QLatin1String("IN")) ||
                 peek(1).isKeyword(QLatin1String("BETWEEN")))) {
                next();
                negated = true;
            }
            const Token& op = peek();
            if (op.isKeyword(QLatin1String("LIKE"))) {
                next();
                auto e = make(Expr::Like, op);
                e->negated = negated;
                e->args.push_back(std::move(l));
                e->args.push_back(concat());
                l = std::move(e);
            } else if (op.isKeyword(QLatin1String("IN"))) {
                next();
                auto e = make(Expr::In, op);
                e->negated = negated;
                e->args.push_back(std::move(l));
                expectSymbol("(");
                // args[0] is the tested value. Listed values follow from args[1] on, while a
                // subquery goes into select and leaves args with one entry. An empty list fails,
                // because expr() needs an operand.
                if (peek().isKeyword(QLatin1String("SELECT"))) {
                    e->select = select(false);
                } else {
                    do {
                        e->args.push_back(expr());
                    } while (acceptSymbol(","));
                }
                expectSymbol(")");
                l = std::move(e);
            } else if (op.isKeyword(QLatin1String("BETWEEN"))) {
                next();
                auto e = make(Expr::Between, op);
                e->negated = negated;
                e->args.push_back(std::move(l));
                // The bounds are read by concat(), which stops before AND, so that the word can
                // separate them: a BETWEEN 1 AND 2 AND b becomes AND(BETWEEN(a, 1, 2), b).
                e->args.push_back(concat());
                expectKeyword("AND");
                e->args.push_back(concat());
                l = std::move(e);
            } else if (op.isKeyword(QLatin1String("IS"))) {
                next();
                auto e = make(Expr::IsNull, op);
                // IS has its NOT behind it, so the answer comes from here and not from the negated
                // set above.
                e->negated = acceptKeyword("NOT");
                expectKeyword("NULL");
                e->args.push_back(std::move(l));
                l = std::move(e);
            } else {
                return l;
            }
        }
    }

    ExprPtr concat() {
        // "&" binds looser than + and -, so a & b + c joins a with the result of b + c.
        ExprPtr l = additive();
        while (peek().isSymbol(QLatin1String("&"))) {
            const Token& t = next();
            l = binary(t, QStringLiteral("&"), std::move(l), additive());
        }
        return l;
    }

    ExprPtr additive() {
        // Operators of one level group to the left: 9 - 4 - 2 becomes (9 - 4) - 2, which is 3.
        // multiplicative() does the same for * and /.
        ExprPtr l = multiplicative();
        for (;;) {
            refuseOperator(peek());
            if (!peek().isSymbol(QLatin1String("+")) && !peek().isSymbol(QLatin1String("-")))
                return l;
            const Token& t = next();
            l = binary(t, t.text, std::move(l), multiplicative());
        }
    }

    ExprPtr multiplicative() {
        ExprPtr l = unary();
        for (;;) {
            refuseOperator(peek());
            // A "*" is a multiplication only here, after an operand; where an operand is expected
            // primary() reads it as Star.
            if (!peek().isSymbol(QLatin1String("*")) && !peek().isSymbol(QLatin1String("/")))
                return l;
            const Token& t = next();
            l = binary(t, t.text, std::move(l), unary());
        }
    }

    ExprPtr unary() {
        if (peek().isSymbol(QLatin1String("-")) || peek().isSymbol(QLatin1String("+"))) {
            const Token& t = next();
            // The sign is a node of its own, so -5 becomes a minus over the number 5. It binds
            // tighter than "*": -a * b is (-a) * b.
            auto e = make(Expr::Unary, t, t.text);
            e->args.push_back(unary());
            return e;
        }
        return primary();
    }

    ExprPtr primary() {
        const Token& t = peek();
        switch (t.type) {
            case Token::Number:
                next();
                return make(Expr::Number, t, t.text);
            case Token::String:
                next();
                return make(Expr::String, t, t.text);
            case Token::Date:
                next();
                return make(Expr::Date, t, t.text);
            case Token::Parameter:
                next();
                return make(Expr::Parameter, t, t.text);
            case Token::Symbol:
                if (t.text == QLatin1String("(")) {
                    next();
                    if (peek().isKeyword(QLatin1String("SELECT"))) {
                        auto e = make(Expr::SubQuery, t);
                        e->select = select(false);
                        expectSymbol(")");
                        return e;
                    }
                    // Parentheses leave no node of their own; only the shape of the tree keeps
                    // them. (a + b) * c becomes a product whose left operand is the sum, so code
                    // that writes the tree out must add parentheses again where precedence asks
                    // for them.
                    ExprPtr e = expr();
                    expectSymbol(")");
                    return e;
                }
                if (t.text == QLatin1String("*")) {
                    // In operand position the star stands for the columns of a row, as in SELECT *
                    // or Count(*).
                    next();
                    return make(Expr::Star, t);
                }
                syntaxError();
            case Token::Name:
                // NULL, EXISTS, ANY, SOME and ALL are reserved words, so they have to be tested
                // before isReserved() refuses them with the general error.
                if (t.isKeyword(QLatin1String("NULL"))) {
                    next();
                    return make(Expr::Null, t);
                }
                if (t.isKeyword(QLatin1String("EXISTS")) || t.isKeyword(QLatin1String("ANY")) ||
                    t.isKeyword(QLatin1String("SOME")) || t.isKeyword(QLatin1String("ALL")))
                    fail(QStringLiteral("不支持 %1 子查询").arg(t.text.toUpper()));
                if (isReserved(t)) syntaxError();
                [[fallthrough]];
            case Token::QuotedName:
                return nameExpr();
            case Token::End:
                syntaxError();
        }
        syntaxError();
    }

    // A column, t.column, t.* or a function call.
    ExprPtr nameExpr() {
        const Token& t = next();
        // Only a plain name opens a call. After a quoted name the "(" is not consumed, and the
        // leftover ends in a syntax error. The function's name is not checked here.
        if (t.type == Token::Name && peek().isSymbol(QLatin1String("("))) {
            next();
            auto e = make(Expr::Call, t, t.text);
            // Testing for ")" first allows a call without arguments; after a comma another
            // argument must follow.
            if (!acceptSymbol(")")) {
                do {
                    e->args.push_back(expr());
                } while (acceptSymbol(","));
                expectSymbol(")");
            }
            return e;
        }
        if (acceptSymbol(".")) {
            if (acceptSymbol("*")) {
                auto e = make(Expr::Star, t);
                e->qualifier = t.text;
                return e;
            }
            // The part after the dot goes through name(), so a reserved word there has to be
            // quoted, as in t.[Order]. A second dot is not consumed, so a.b.c is refused.
            auto e = make(Expr::Column, t, name());
            e->qualifier = t.text;
            return e;
        }
        if (peek().isSymbol(QLatin1String("!"))) fail(QStringLiteral("不支持“!”引用窗体或控件"));
        return make(Expr::Column, t, t.text);
    }

    QVector<Token> m_tokens;
    int m_pos = 0;
};

}  // namespace

Statement parse(const QString& sql) {
    // A Parser serves a single statement, as m_pos is never set back to the start.
    return Parser(sql).statement();
}

}  // namespace fw::jet
