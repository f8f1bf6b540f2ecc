#pragma once
// Reads the Exec key of a desktop entry back as a launcher does: the string escapes of the
// value first, then the quoting of the arguments, then the field codes. Anything the
// freedesktop.org desktop entry format leaves undefined, or that a launcher would expand as a
// field code, is an error here.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The arguments of the entry's Exec key, or the reason it cannot be read.
struct ExecLine {
    std::vector<std::string> argv;
    std::string error;
};

inline ExecLine ParseExecKey(const std::string& entry)
{
    ExecLine out;
    const std::string key = "\nExec=";
    const std::size_t at = ("\n" + entry).find(key);
    if (at == std::string::npos)
        return {{}, "no Exec key"};
    const std::size_t start = at + key.size() - 1;
    const std::string raw = entry.substr(start, entry.find('\n', start) - start);

    // String escapes.
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            value += raw[i];
            continue;
        }
        if (++i == raw.size())
            return {{}, "a lone backslash at the end"};
        switch (raw[i]) {
        case 's':
            value += ' ';
            break;
        case 'n':
            value += '\n';
            break;
        case 't':
            value += '\t';
            break;
        case 'r':
            value += '\r';
            break;
        case '\\':
            value += '\\';
            break;
        default:
            return {{}, std::string("an unknown string escape \\") + raw[i]};
        }
    }

    // Arguments: blanks between them; reserved characters only inside double quotes.
    const std::string reserved = "\t\n\"'\\><~|&;$*?#()`";
    std::optional<std::string> argument;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == ' ') {
            if (argument)
                out.argv.push_back(*argument);
            argument.reset();
            continue;
        }
        if (!argument)
            argument.emplace();
        if (c != '"') {
            if (reserved.find(c) != std::string::npos)
                return {{}, std::string("an unquoted reserved character ") + c};
            *argument += c;
            continue;
        }
        for (++i;; ++i) {
            if (i == value.size())
                return {{}, "an unclosed quote"};
            if (value[i] == '"')
                break;
            if (value[i] == '`' || value[i] == '$')
                return {{}, std::string("an unescaped ") + value[i] + " in quotes"};
            if (value[i] == '\\') {
                if (++i == value.size() || std::string("\"`$\\").find(value[i]) == std::string::npos)
                    return {{}, "an undefined backslash in quotes"};
            }
            *argument += value[i];
        }
    }
    if (argument)
        out.argv.push_back(*argument);

    // Field codes: "%%" is a percent sign; any other would be expanded by the launcher.
    for (std::string& arg : out.argv) {
        std::string expanded;
        for (std::size_t i = 0; i < arg.size(); ++i) {
            if (arg[i] != '%') {
                expanded += arg[i];
                continue;
            }
            if (i + 1 == arg.size() || arg[i + 1] != '%')
                return {{}, "a field code"};
            expanded += '%';
            ++i;
        }
        arg = expanded;
    }
    return out;
}

// Sets or unsets environment variables for one scope and puts them back at its end.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

    // nullptr unsets the variable.
    void Set(const std::string& name, const char* value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
