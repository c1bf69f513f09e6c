/*
 * Rewrites an event-log query as SQLite text by editing a flat list of tokens, without parsing the
 * statement's grammar. Tokenize splits the text or refuses it; TranslateEventQuery then takes out
 * TOP and its count, drops the schema name and turns dates compared with Time into numbers, in
 * that order. Emit writes each token back with SQLite's quoting. TrailingTimeOrder reads the
 * edited list to choose the extra sort key, which is appended as text, with LIMIT after it.
 */
#include "simkernel/SqlDialect.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <vector>

namespace {

constexpr size_t kMaxQueryLength = 16 * 1024;

struct Token {
    // A bare word and a [bracketed] name stay different kinds, because only a bare word can be a
    // keyword. Spaces are tokens too, so the result keeps the query's spacing.
    enum Kind { kSpace, kWord, kName, kString, kNumber, kPunct } kind;
    std::string text; // a name's or a string's value without its quotes
};

// Tests for a keyword in any letter case; a bracketed [Order] does not match and stays a name.
bool Is(const Token& t, const char* word)
{
    return t.kind == Token::kWord && strcasecmp(t.text.c_str(), word) == 0;
}

// Tests for a name in any letter case, bare or bracketed, so Time and [time] are the same field.
bool IsIdentifier(const Token& t, const char* name)
{
    return (t.kind == Token::kWord || t.kind == Token::kName) && strcasecmp(t.text.c_str(), name) == 0;
}

std::string Refusal(const char* format, const std::string& what)
{
    // The format must hold exactly one %s. snprintf cuts a longer message to 199 characters, so a
    // long text from the query cannot overrun the buffer.
    char text[200];
    std::snprintf(text, sizeof text, format, what.c_str());
    return text;
}

// Reads the tokens of the text; false with the reason at anything outside the dialect.
bool Tokenize(std::string_view s, std::vector<Token>& out, std::string& error)
{
    size_t i = 0;
    // Starts with i on the opening mark and leaves it just past the closing one. A doubled closing
    // mark stands for one: 'it''s' gives the value it's. A NUL byte ends the loop and is reported
    // as an unclosed text or name.
    auto quoted = [&](char close, Token::Kind kind) {
        std::string value;
        for (++i; i < s.size(); ++i) {
            if (s[i] == close) {
                if (i + 1 < s.size() && s[i + 1] == close) {
                    value += close;
                    ++i;
                    continue;
                }
                ++i;
                out.push_back({kind, value});
                return true;
            }
            if (s[i] == '\0')
                break;
            value += s[i];
        }
        error = kind == Token::kString ? "a text is not closed" : "a [name] is not closed";
        return false;
    };
    while (i < s.size()) {
        // The character tests of cctype need a value in unsigned char's range; a plain char may be
        // negative for bytes above 127.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t start = i;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            // strchr also finds the string's closing NUL, so a NUL byte needs its own test or it
            // would pass as a space.
            while (i < s.size() && std::strchr(" \t\r\n", s[i]) && s[i] != '\0')
                ++i;
            out.push_back({Token::kSpace, std::string(s.substr(start, i - start))});
        } else if (std::isalpha(c) || c == '_') {
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_'))
                ++i;
            out.push_back({Token::kWord, std::string(s.substr(start, i - start))});
        } else if (std::isdigit(c)) {
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
                ++i;
            // A point belongs to the number only when a digit follows: 1.5 is one token, while 1.
            // gives a number and a separate point.
            if (i + 1 < s.size() && s[i] == '.' && std::isdigit(static_cast<unsigned char>(s[i + 1])))
                for (++i; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));)
                    ++i;
            out.push_back({Token::kNumber, std::string(s.substr(start, i - start))});
        } else if (c == '\'') {
            if (!quoted('\'', Token::kString))
                return false;
        } else if (c == '[') {
            if (!quoted(']', Token::kName))
                return false;
        } else if ((c == '-' && i + 1 < s.size() && s[i + 1] == '-') ||
                   (c == '/' && i + 1 < s.size() && s[i + 1] == '*')) {
            // This test must stay ahead of the single-character case, which accepts a lone - or /
            // and would let both marks of a comment through.
            error = "comments are not accepted";
            return false;
        } else if (c == '<' && i + 1 < s.size() && (s[i + 1] == '=' || s[i + 1] == '>')) {
            out.push_back({Token::kPunct, std::string(s.substr(i, 2))});
            i += 2;
        } else if ((c == '>' || c == '!') && i + 1 < s.size() && s[i + 1] == '=') {
            out.push_back({Token::kPunct, std::string(s.substr(i, 2))});
            i += 2;
        } else if (std::strchr("(),.*=<>+-/%", c) && c != '\0') {
            out.push_back({Token::kPunct, std::string(1, char(c))});
            ++i;
        } else {
            char shown[8];
            std::snprintf(shown, sizeof shown, std::isprint(c) ? "'%c'" : "0x%02X", c);
            error = Refusal("the character %s is not accepted", shown);
            return false;
        }
    }
    return true;
}

// "MM/DD/YYYY HH:MM:SS" in local time, as the second it names.
bool ParseDate(const std::string& text, long long& seconds)
{
    // %n stores how many characters were read and is not counted among the 6 fields. Requiring 19
    // of them, and no more in the text, refuses 1/2/2026 10:00:00, which sscanf alone would read.
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &month, &day, &year, &hour, &minute, &second,
                    &used) != 6 ||
        size_t(used) != text.size() || text.size() != 19)
        return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1900 || hour > 23 || minute > 59 || second > 59)
        return false;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value lets mktime work out whether summer time applies on that date.
    local.tm_isdst = -1;
    // mktime also corrects the fields of local in place, which the next test relies on: 02/31/2026
    // comes back as 3 March, so its day no longer matches.
    const std::time_t t = std::mktime(&local);
    // 31 February would move on to March.
    if (t == std::time_t(-1) || local.tm_mday != day || local.tm_mon != month - 1)
        return false;
    seconds = static_cast<long long>(t);
    return true;
}

// Tokens hold values without their quotes, so the quotes go back on here and a quote inside is
// doubled: the name a"b becomes "a""b". Without the doubling, a value could end its own quotes and
// run on as SQL.
std::string Emit(const Token& t)
{
    switch (t.kind) {
    case Token::kName: {
        std::string out = "\"";
        for (char c : t.text)
            out += c == '"' ? std::string("\"\"") : std::string(1, c);
        return out + "\"";
    }
    case Token::kString: {
        std::string out = "'";
        for (char c : t.text)
            out += c == '\'' ? std::string("''") : std::string(1, c);
        return out + "'";
    }
    default: return t.text;
    }
}

// The direction of the order's last key when that key is Time, empty otherwise.
std::string TrailingTimeOrder(const std::vector<Token>& tokens)
{
    // Finds the last ORDER outside parentheses, so the order of a subquery is not taken for that
    // of the whole statement.
    int depth = 0;
    size_t keys = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::kPunct && t.text == "(")
            ++depth;
        else if (t.kind == Token::kPunct && t.text == ")")
            --depth;
        else if (depth == 0 && Is(t, "ORDER"))
            keys = i;
    }
    if (keys == tokens.size())
        return std::string();
    std::vector<const Token*> last;
    depth = 0;
    bool by = false;
    for (size_t i = keys + 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::kSpace)
            continue;
        if (!by) {
            if (!Is(t, "BY"))
                return std::string();
            by = true;
            continue;
        }
        if (t.kind == Token::kPunct && t.text == "(")
            ++depth;
        if (t.kind == Token::kPunct && t.text == ")")
            --depth;
        // A comma outside parentheses starts a new key, so last ends up with the final key alone:
        // Code, Time DESC leaves Time and DESC. Commas inside a function call do not split a key.
        if (depth == 0 && t.kind == Token::kPunct && t.text == ",")
            last.clear();
        else
            last.push_back(&t);
    }
    if (last.empty() || !IsIdentifier(*last[0], "Time"))
        return std::string();
    // SQL sorts upward when no direction is written, so a bare Time counts as ASC. A longer key
    // such as Time + 1 gets no extra key.
    if (last.size() == 1)
        return "ASC";
    if (last.size() == 2 && (Is(*last[1], "ASC") || Is(*last[1], "DESC")))
        return Is(*last[1], "ASC") ? "ASC" : "DESC";
    return std::string();
}

} // namespace

SqlTranslation TranslateEventQuery(std::string_view text)
{
    SqlTranslation result;
    if (text.size() > kMaxQueryLength) {
        result.error = "the query is too long";
        return result;
    }
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens, result.error))
        return result;

    // SELECT TOP n: the limit goes to the end.
    std::string limit;
    // Gives the first token at or after from that is not a space, or the list's size when there is
    // none, so callers test the bound before indexing.
    auto next = [&](size_t from) {
        while (from < tokens.size() && tokens[from].kind == Token::kSpace)
            ++from;
        return from;
    };
    const size_t first = next(0);
    if (first < tokens.size() && Is(tokens[first], "SELECT")) {
        const size_t top = next(first + 1);
        if (top < tokens.size() && Is(tokens[top], "TOP")) {
            const size_t count = next(top + 1);
            // At most 9 digits and no fraction, which keeps the limit within a 32-bit integer.
            if (count >= tokens.size() || tokens[count].kind != Token::kNumber ||
                tokens[count].text.find('.') != std::string::npos || tokens[count].text.size() > 9) {
                result.error = "TOP must be followed by a number of rows";
                return result;
            }
            limit = tokens[count].text;
            // The space after the count goes too, so one space is left: SELECT TOP 10 * loses
            // tokens 2 to 5 and becomes SELECT *.
            const size_t end = count + 1 < tokens.size() && tokens[count + 1].kind == Token::kSpace ? count + 2 : count + 1;
            tokens.erase(tokens.begin() + long(top), tokens.begin() + long(end));
        }
    }

    // The schema name before a table.
    std::vector<Token> kept;
    // The name is dropped only when the point follows it directly, and the point goes with it:
    // [TARN].[TraceLog] leaves [TraceLog].
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (IsIdentifier(tokens[i], "TARN") && i + 1 < tokens.size() && tokens[i + 1].kind == Token::kPunct &&
            tokens[i + 1].text == ".") {
            ++i;
            continue;
        }
        kept.push_back(tokens[i]);
    }
    tokens.swap(kept);

    // Texts compared with Time are dates. A comparison's field is the last name before
    // the text; AND (of a Between), BETWEEN and NOT do not end it.
    bool timeContext = false;
    // In Time >= '...' AND Code = 'x', AND keeps the context and Code ends it, so only the first
    // text must be a date.
    for (Token& t : tokens) {
        if (t.kind == Token::kWord || t.kind == Token::kName) {
            if (!(t.kind == Token::kWord && (Is(t, "AND") || Is(t, "BETWEEN") || Is(t, "NOT"))))
                timeContext = IsIdentifier(t, "Time");
        } else if (t.kind == Token::kString && timeContext) {
            long long seconds = 0;
            if (!ParseDate(t.text, seconds)) {
                result.error = Refusal("'%s' is not a date and time of the form MM/DD/YYYY HH:MM:SS", t.text);
                return result;
            }
            // As a number the value is written without quotes, so SQLite compares it with the
            // stored seconds as a number.
            t = {Token::kNumber, std::to_string(seconds)};
        }
    }

    for (const Token& t : tokens)
        result.sql += Emit(t);
    // For SELECT TOP 5 * FROM [TARN].[TraceLog] ORDER BY Time DESC the text ends as ORDER BY Time
    // DESC, TraceIndex DESC LIMIT 5. The key must be added before the limit, since SQLite takes
    // LIMIT after the whole order.
    if (const std::string direction = TrailingTimeOrder(tokens); !direction.empty())
        result.sql += ", TraceIndex " + direction;
    if (!limit.empty())
        result.sql += " LIMIT " + limit;
    result.ok = true;
    return result;
}
