/*
 * Holds the command line's messages in English and Japanese and prints them. One constant table
 * has an entry for each message key, in key order, and two checks at compile time keep it fit for
 * use: the keys must run without gaps, and the two texts of an entry must take the same numbered
 * arguments. Building a message relies on both checks: it indexes the table directly by key and
 * replaces placeholders without testing their form. The language comes from the locale variables,
 * read once for the process. Reporting to the user builds the text, escapes it and writes it to
 * the standard error.
 */
#include "cli/Messages.h"

#include "io/TerminalText.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One message as a template in two languages. The views point at string literals, which last as
// long as the program, so an entry owns nothing and the whole table can be a compile-time
// constant.
struct MessageTexts {
    // Read only by InKeyOrder. Message finds an entry by its position, so this field exists to
    // prove at compile time that position and key agree.
    MessageKey key;
    // {1} to {9} mark where the arguments go, {1} being the first one the caller gives. A text may
    // repeat a number but may not skip one.
    std::string_view english;
    // Must use the same numbers as the English text, though their order in the sentence is free,
    // since arguments are placed by number and not by where they stand.
    std::string_view japanese;
};

// To add a message, put its entry at the same position as its key in MessageKey and write both
// texts with placeholders numbered from {1}. A literal '{' cannot appear in a text, because
// Placeholders rejects one that does not open a placeholder. Each entry names MessageTexts so that
// the array can deduce its element type and size. The words of --include are written out by hand
// in Usage and in IncludeUnknown, so a change to kIcsItemNames or kDefaultIcsItems has to be
// repeated there in both languages.
constexpr std::array kMessages{
    MessageTexts{
        MessageKey::Usage,
        "Usage: tavrine-cal [OPTION]... [COMMAND]\n"
        "  or:  tavrine-cal [OPTION]... YYYY\n"
        "  or:  tavrine-cal [OPTION]... -3\n"
        "The Tavrine calendar in a terminal and as data; it writes no file but those publish keeps,\n"
        "the PDF asked for and the events import copies.\n"
        "\n"
        "Commands:\n"
        "  (none)                 today's month grid and today's information panel\n"
        "  YYYY                   the twelve months of the year, three across, as cal YYYY prints them\n"
        "  month [YYYY-MM]        (also YYYY-M) the six-week grid of the month, then its holidays and almanac days\n"
        "  day [YYYY-MM-DD]       the information panel of the date, as the window shows it\n"
        "  dump FROM TO [--json]  one JSON object per day from FROM to TO (YYYY-MM-DD), JSON Lines\n"
        "  ics FROM TO            the days FROM to TO as an iCalendar file (RFC 5545) to import elsewhere\n"
        "  find FROM TO CONDITION...\n"
        "                         the days FROM to TO on which every condition holds, one a line: a\n"
        "                         six-day label (大安), a selected day (一粒万倍日), 祝日 (any holiday),\n"
        "                         振替休日 or 振り替え休日, 国民の休日 or 国民の休日（三連休）, a holiday's\n"
        "                         name, a weekday (土 or 土曜日), an appointment's title\n"
        "  publish FOLDER [FROM TO]\n"
        "                         keeps FOLDER a calendar folder (vdir, for vdirsyncer) of the days\n"
        "                         FROM to TO (default: from the start of last year to the end of the\n"
        "                         year after next), writing only what changed\n"
        "  agenda [DAYS]          the day's notice of today and the DAYS - 1 days after it (1 to {1},\n"
        "                         default 1): the date, its user days and appointments, and the\n"
        "                         appointments whose notice begins that day\n"
        "  pdf YYYY[-MM]          the month page (YYYY-MM) or the year page (YYYY) as a PDF file, by\n"
        "                         default tavrine-YYYY[-MM].pdf in the current folder\n"
        "  import FILE            copies the events of an iCalendar file into a calendar folder, one\n"
        "                         file for each UID, skipping the UIDs it holds: --into FOLDER, else the\n"
        "                         folder the settings give new appointments\n"
        "\n"
        "Options:\n"
        "  -3                     the month before today's, today's and the one after, side by side\n"
        "  --calendar FOLDER      also the events of a calendar folder (vdir, as vdirsyncer and khal\n"
        "                         keep it), read only; may be given more than once\n"
        "  --color=WHEN           ANSI colours: auto (a terminal, default), always or never\n"
        "  --dir DIR              read the definition files from DIR instead of the program's folder\n"
        "  --ics FILE             publish: also the same days as one iCalendar file, for a subscription\n"
        "  --include=LIST         what ics and publish write, a comma-separated list of holiday,\n"
        "                         almanac, user, schedule, rokuyo, old, selected, moon, calendars\n"
        "                         (the --calendar folders' events as they are; ics only) (default\n"
        "                         holiday,almanac,user,schedule; for publish holiday,rokuyo,old)\n"
        "  --into FOLDER          import: the calendar folder the events go to\n"
        "  --json                 JSON Lines output (dump, find, agenda)\n"
        "  --split                publish: one calendar folder in FOLDER per item, named by its word\n"
        "  -o FILE                the PDF's file (pdf), - for the standard output\n"
        "  --paper=SIZE           the PDF's paper, landscape: A4 (default), A3 or Letter\n"
        "  --monday               weeks from Monday (pdf)\n"
        "  --koyomi               each day's selected days (pdf)\n"
        "  --with-appointments    each day's appointments (pdf)\n"
        "  -h, --help             show this help\n"
        "  -V, --version          show the version\n"
        "\n"
        "Messages are in Japanese when LC_ALL, LC_MESSAGES or LANG (the first one set) is Japanese\n"
        "(ja_JP.UTF-8), in English otherwise; the calendar itself is Japanese in every locale.\n"
        "Dates lie within {2}-01-01 to {3}-12-31. Exit status: 0 done, 1 today is needed but the\n"
        "clock lies outside those years, or the output or a file of publish cannot be written, 2 a\n"
        "malformed command line or date, 3 a definition file that cannot be read.\n",
        "使い方: tavrine-cal [OPTION]... [COMMAND]\n"
        "または: tavrine-cal [OPTION]... YYYY\n"
        "または: tavrine-cal [OPTION]... -3\n"
        "Tavrine の暦を端末に、またデータとして出力します。書き込むファイルは publish が保つもの、\n"
        "求められた PDF、import が写す予定だけです。\n"
        "\n"
        "コマンド:\n"
        "  (なし)                 今日の月の暦と、今日の情報パネル\n"
        "  YYYY                   その年の12か月を、cal YYYY のように3か月ずつ横に並べて\n"
        "  month [YYYY-MM]        （YYYY-M も可）その月の6週間の暦と、その月の祝日と暦日\n"
        "  day [YYYY-MM-DD]       その日の情報パネル（ウィンドウが表示するとおり）\n"
        "  dump FROM TO [--json]  FROM から TO まで（YYYY-MM-DD）1日に1つの JSON オブジェクト\n"
        "                         （JSON Lines）\n"
        "  ics FROM TO            FROM から TO までの日を、ほかの暦に取り込む iCalendar ファイル\n"
        "                         （RFC 5545）として\n"
        "  find FROM TO CONDITION...\n"
        "                         FROM から TO までで、すべての条件に当てはまる日を1行に1日: 六曜\n"
        "                         （大安）、選日（一粒万倍日）、祝日（すべての祝日）、振替休日か\n"
        "                         振り替え休日、国民の休日か国民の休日（三連休）、祝日の名前、曜日\n"
        "                         （土か土曜日）、予定の題\n"
        "  publish FOLDER [FROM TO]\n"
        "                         FOLDER を FROM から TO まで（省略時は昨年の初めから再来年の終わり\n"
        "                         まで）の日の暦フォルダー（vdirsyncer 用の vdir）に保ち、変わった\n"
        "                         ものだけを書き込む\n"
        "  agenda [DAYS]          今日とその後の DAYS - 1 日（1 から {1}、省略時は 1）のお知らせ:\n"
        "                         日付、その日のユーザー定義日と予定、その日に予告の始まる予定\n"
        "  pdf YYYY[-MM]          月のページ（YYYY-MM）か年のページ（YYYY）を PDF ファイルに。\n"
        "                         省略時はカレントフォルダーの tavrine-YYYY[-MM].pdf\n"
        "  import FILE            iCalendar ファイルの予定をカレンダーのフォルダーに UID ごとに1ファイル\n"
        "                         で写す。フォルダーにある UID は飛ばす。--into FOLDER、省略時は設定で\n"
        "                         新しい予定を入れるフォルダー\n"
        "\n"
        "オプション:\n"
        "  -3                     今日の前の月、今日の月、次の月を横に並べて\n"
        "  --calendar FOLDER      カレンダーのフォルダー（vdirsyncer や khal の vdir）の予定も読む\n"
        "                         （書き込まない）。何度でも指定できる\n"
        "  --color=WHEN           ANSI の色: auto（端末のとき。省略時）、always、never\n"
        "  --dir DIR              定義ファイルをプログラムのフォルダーではなく DIR から読む\n"
        "  --ics FILE             publish: 同じ日を購読用の1つの iCalendar ファイルにも\n"
        "  --include=LIST         ics と publish が書くもの。holiday、almanac、user、schedule、\n"
        "                         rokuyo、old、selected、moon、calendars（--calendar のフォルダーの\n"
        "                         予定をそのまま。ics だけ）をコンマで区切って（省略時は\n"
        "                         holiday,almanac,user,schedule、publish では holiday,rokuyo,old）\n"
        "  --into FOLDER          import: 予定を写すカレンダーのフォルダー\n"
        "  --json                 JSON Lines で出力（dump、find、agenda）\n"
        "  --split                publish: 項目ごとに FOLDER の中にその語の名前の暦フォルダーを\n"
        "  -o FILE                PDF のファイル（pdf）。- は標準出力\n"
        "  --paper=SIZE           PDF の用紙（横向き）: A4（省略時）、A3、Letter\n"
        "  --monday               週を月曜日から（pdf）\n"
        "  --koyomi               各日の選日も（pdf）\n"
        "  --with-appointments    各日の予定も（pdf）\n"
        "  -h, --help             このヘルプを表示\n"
        "  -V, --version          バージョンを表示\n"
        "\n"
        "メッセージは LC_ALL、LC_MESSAGES、LANG のうち最初に設定されたものが日本語（ja_JP.UTF-8）なら\n"
        "日本語、それ以外では英語です。暦そのものはどのロケールでも日本語です。\n"
        "日付は {2}-01-01 から {3}-12-31 まで。終了ステータス: 0 完了、1 今日の日付が必要なのに時計が\n"
        "その範囲の外にある、または出力か publish のファイルを書き込めない、2 コマンド行か日付の誤り、\n"
        "3 定義ファイルを読めない。\n",
    },
    MessageTexts{MessageKey::MalformedDate, "malformed date '{1}' (expected {2})",
                 "日付「{1}」の形が正しくありません（{2} の形で）"},
    MessageTexts{MessageKey::NoSuchDate, "no such date '{1}'", "「{1}」という日付はありません"},
    MessageTexts{MessageKey::Outside, "'{1}' is outside {2} to {3}", "「{1}」は {2} から {3} の範囲の外です"},
    MessageTexts{MessageKey::MalformedYear, "malformed year '{1}' (expected YYYY)",
                 "年「{1}」の形が正しくありません（YYYY の形で）"},
    MessageTexts{MessageKey::MalformedPeriod, "malformed year or month '{1}' (expected YYYY or YYYY-MM)",
                 "年か月「{1}」の形が正しくありません（YYYY か YYYY-MM の形で）"},
    MessageTexts{MessageKey::FromAfterTo, "FROM {1} is after TO {2}", "FROM の {1} が TO の {2} より後です"},
    MessageTexts{MessageKey::UnknownOption, "unknown option '{1}'", "「{1}」というオプションはありません"},
    MessageTexts{MessageKey::NeedsArgument, "option '{1}' needs an argument", "オプション「{1}」には引数が要ります"},
    MessageTexts{MessageKey::UnknownCommand, "unknown command '{1}'", "「{1}」というコマンドはありません"},
    MessageTexts{MessageKey::TooManyArguments, "too many arguments for {1}: '{2}'", "{1} の引数が多すぎます:「{2}」"},
    MessageTexts{MessageKey::TooManyForYear, "too many arguments for a year: '{1}'", "年の引数が多すぎます:「{1}」"},
    MessageTexts{MessageKey::ThreeMonthsAlone, "-3 goes alone, not with '{1}'",
                 "-3 はほかの引数なしで使います（「{1}」とは使えません）"},
    MessageTexts{MessageKey::JsonGoesWith, "--json goes with dump, find and agenda",
                 "--json は dump、find、agenda でだけ使えます"},
    MessageTexts{MessageKey::IncludeGoesWith, "--include goes with ics and publish",
                 "--include は ics と publish でだけ使えます"},
    MessageTexts{MessageKey::GoesWithPublish, "{1} goes with publish", "{1} は publish でだけ使えます"},
    MessageTexts{MessageKey::GoesWithPdf, "{1} goes with pdf", "{1} は pdf でだけ使えます"},
    MessageTexts{MessageKey::IncludeNeedsList, "--include needs a list of items", "--include には項目の一覧が要ります"},
    MessageTexts{MessageKey::IncludeEmptyItem, "--include has an empty item in '{1}'",
                 "--include の「{1}」に空の項目があります"},
    MessageTexts{MessageKey::IncludeUnknown,
                 "--include takes holiday, almanac, user, schedule, rokuyo, old, selected, moon and calendars, not "
                 "'{1}'",
                 "--include に使えるのは holiday、almanac、user、schedule、rokuyo、old、selected、moon、calendars です"
                 "（「{1}」は使えません）"},
    MessageTexts{MessageKey::IncludeTwice, "--include names '{1}' twice", "--include に「{1}」が2回あります"},
    MessageTexts{MessageKey::ColorTakes, "--color takes auto, always or never, not '{1}'",
                 "--color に使えるのは auto、always、never です（「{1}」は使えません）"},
    MessageTexts{MessageKey::PaperTakes, "--paper takes A4, A3 or Letter, not '{1}'",
                 "--paper に使えるのは A4、A3、Letter です（「{1}」は使えません）"},
    MessageTexts{MessageKey::IcsNeedsFile, "--ics needs a file", "--ics にはファイルが要ります"},
    MessageTexts{MessageKey::DirNeedsFolder, "--dir needs a folder", "--dir にはフォルダーが要ります"},
    MessageTexts{MessageKey::OutputNeedsFile, "-o needs a file", "-o にはファイルが要ります"},
    MessageTexts{MessageKey::PublishNeedsFolder, "publish needs a FOLDER", "publish には FOLDER が要ります"},
    MessageTexts{MessageKey::PublishEmptyFolder, "publish needs a FOLDER, not an empty name",
                 "publish には FOLDER が要ります（空の名前は使えません）"},
    MessageTexts{MessageKey::PublishBothOrNeither, "publish takes FROM and TO (YYYY-MM-DD) both or neither",
                 "publish の FROM と TO（YYYY-MM-DD）は両方とも指定するか、どちらも指定しません"},
    MessageTexts{MessageKey::AgendaDays, "agenda takes a number of days from 1 to {1}, not '{2}'",
                 "agenda の日数は 1 から {1} までです（「{2}」は使えません）"},
    MessageTexts{MessageKey::FindNeeds, "find needs FROM, TO (YYYY-MM-DD) and a condition",
                 "find には FROM、TO（YYYY-MM-DD）と条件が要ります"},
    MessageTexts{MessageKey::DumpNeeds, "dump needs FROM and TO (YYYY-MM-DD)",
                 "dump には FROM と TO（YYYY-MM-DD）が要ります"},
    MessageTexts{MessageKey::IcsNeeds, "ics needs FROM and TO (YYYY-MM-DD)",
                 "ics には FROM と TO（YYYY-MM-DD）が要ります"},
    MessageTexts{MessageKey::PdfNeeds, "pdf needs a year or a month (YYYY or YYYY-MM)",
                 "pdf には年か月（YYYY か YYYY-MM）が要ります"},
    MessageTexts{
        MessageKey::UnknownCondition,
        "unknown condition '{1}' (a six-day label, a selected day, 祝日, 振替休日, 国民の休日, a holiday's "
        "name, a weekday or an appointment's title)",
        "「{1}」という条件はありません（六曜、選日、祝日、振替休日、国民の休日、祝日の名前、曜日、予定の題のどれか）"},
    MessageTexts{MessageKey::ConditionTwice, "find names the condition '{1}' twice", "find の条件「{1}」が2回あります"},
    MessageTexts{MessageKey::ConditionTwiceAs, "find names the condition '{1}' twice (as '{2}')",
                 "find の条件「{1}」が2回あります（「{2}」として）"},
    MessageTexts{MessageKey::ShadowedSelectedDay,
                 "warning: 暦注.Def's selected day '{1}' cannot be searched: it is one of find's own words",
                 "警告: 暦注.Def の選日「{1}」は find の条件の語と同じため、探せません"},
    MessageTexts{MessageKey::NoToday, "today's date cannot be read or lies outside {1} to {2}; give a date",
                 "今日の日付が読めないか、{1}年から{2}年の外にあります。日付を指定してください"},
    MessageTexts{MessageKey::CannotWriteOutput, "cannot write the output", "出力を書き込めません"},
    MessageTexts{MessageKey::CannotWriteOutputBecause, "cannot write the output: {1}", "出力を書き込めません: {1}"},
    MessageTexts{MessageKey::CannotWrite, "cannot write {1}: {2}", "{1} に書き込めません: {2}"},
    MessageTexts{MessageKey::NoPdfMade, "no PDF was made", "PDF を作れませんでした"},
    MessageTexts{MessageKey::NotARegularFile, "not a regular file", "普通のファイルではありません"},
    MessageTexts{MessageKey::NoDefinitionFolder, "cannot open the folder of the definition files: {1}: {2}",
                 "定義ファイルのフォルダーを開けません: {1}: {2}"},
    MessageTexts{MessageKey::NotAFolder, "not a folder", "フォルダーではありません"},
    // The calendar's own messages, as the window shows them, follow in both languages.
    MessageTexts{MessageKey::CalendarFailure, "a definition file cannot be read or holds an error: {1}", "{1}"},
    MessageTexts{MessageKey::ScheduleNotice, "Schedule.Def cannot be read whole: {1}", "{1}"},
    MessageTexts{MessageKey::UnsafeUserFolder, "the user's folder is not safe (read all the same): {1}", "{1}"},
    MessageTexts{MessageKey::CalendarNeedsFolder, "--calendar needs a folder", "--calendar にはフォルダーが要ります"},
    MessageTexts{MessageKey::IntoNeedsFolder, "--into needs a folder", "--into にはフォルダーが要ります"},
    MessageTexts{MessageKey::IntoGoesWithImport, "--into goes with import", "--into は import に付けます"},
    MessageTexts{MessageKey::ImportNeedsFile, "import needs an iCalendar FILE",
                 "import には iCalendar の FILE が要ります"},
    MessageTexts{MessageKey::PublishNoCalendars,
                 "publish writes the calendar's own days: --include=calendars goes with ics",
                 "publish が書くのは暦の日だけです。--include=calendars は ics に付けます"},
    MessageTexts{MessageKey::ImportNeedsInto,
                 "import needs --into FOLDER: no calendar folder of the settings takes new appointments",
                 "import には --into FOLDER が要ります（設定に新しい予定を入れるカレンダーのフォルダーがありません）"},
    MessageTexts{MessageKey::CannotRead, "cannot read {1}: {2}", "{1} を読めません: {2}"},
    MessageTexts{MessageKey::CannotWriteCalendar, "cannot write to the calendar folder {1}",
                 "カレンダーのフォルダー {1} に書き込めません"},
    // A calendar folder's own message, as the window shows it.
    MessageTexts{MessageKey::CalendarNotice, "a calendar folder: {1}", "{1}"},
};

// Proves that entry i has the key with value i and that no key lacks an entry, which lets Message
// use the key as an index without a search or a bounds test.
constexpr bool InKeyOrder()
{
    // Runs over the entries and not over the keys, so it finds a swapped, doubled or left-out
    // entry in the middle, but not one missing at the end.
    for (std::size_t i = 0; i < kMessages.size(); ++i) {
        // If the entry for key 5 were left out, the entry for key 6 would stand at index 5 and
        // fail here.
        if (kMessages[i].key != static_cast<MessageKey>(i))
            return false;
    }
    // Catches what the loop cannot: a new last key without an entry leaves all the existing
    // entries in place, but the table is then one shorter than Count. This needs Count to stay the
    // last enumerator, after all the real keys.
    return kMessages.size() == static_cast<std::size_t>(MessageKey::Count);
}
// Stops the build when a key is added, moved or removed without the same change in the table.
// Otherwise Message would give the text of another key or read past the end.
static_assert(InKeyOrder(), "one entry per key, in the order of the keys");

// How many of {1}..{9} a text holds, or -1 unless they are {1}..{n} each at least once.
constexpr int Placeholders(std::string_view text)
{
    // Ten places so that the digit itself is the index; place 0 stays unused because numbering
    // starts at 1.
    bool seen[10] = {};
    // Searching on from at + 1 is enough, as the two characters after an accepted brace are a
    // digit and '}', never another '{'.
    for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
        // The length is tested first, so that a brace among the last two characters is refused
        // before the characters after it are read. "{0}", "{12}" and "{x}" are refused too.
        // Message depends on this, since it takes each '{' as the start of exactly three
        // characters.
        if (at + 2 >= text.size() || text[at + 1] < '1' || text[at + 1] > '9' || text[at + 2] != '}')
            return -1;
        // A repeated placeholder sets the same flag again, so it counts once.
        seen[text[at + 1] - '0'] = true;
    }
    // Counts the unbroken run from {1}. For Usage, which holds {1}, {2} and {3}, the result is 3;
    // a text without placeholders gives 0.
    int count = 0;
    // The test of count comes first and keeps the index at 9 or below, the last place of the
    // array.
    while (count < 9 && seen[count + 1])
        ++count;
    // Looks for a number beyond the run, which means a gap. With "{1} {3}" the run ends at 1, {3}
    // is still marked, and the result is -1.
    for (int n = count + 1; n <= 9; ++n) {
        if (seen[n])
            return -1;
    }
    return count;
}

// Since Placeholders accepts only the unbroken set {1} to {n}, equal counts mean equal sets of
// numbers, so comparing two integers is enough.
constexpr bool SameArguments()
{
    for (const MessageTexts& m : kMessages) {
        const int english = Placeholders(m.english);
        // The negative case needs its own test: if both texts were malformed, both results would
        // be -1 and would compare as equal.
        if (english < 0 || english != Placeholders(m.japanese))
            return false;
    }
    return true;
}
// Stops the build when a translation drops or adds an argument. The same check also guarantees the
// form of the placeholders that Message reads without testing.
static_assert(SameArguments(), "both texts of a message take the same arguments");

// Takes the language part of a locale name, up to the territory, encoding or modifier:
// "ja_JP.UTF-8" gives "ja". A bare "ja" has no separator, so find_first_of returns npos and substr
// keeps the whole name. The comparison is exact, so a longer code that merely begins with "ja"
// does not match.
bool IsJapanese(std::string_view locale)
{
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    return language == "ja";
}

}  // namespace

// Chooses the language from the three values in order of precedence. They are parameters, so the
// choice itself does not depend on the environment of the process. Each may be null, as getenv
// returns for a variable that is not set.
Language LanguageOf(const char* all, const char* messages, const char* lang)
{
    for (const char* value : {all, messages, lang}) {
        // An empty value counts as not set and passes the choice to the next one. The first value
        // that has text decides alone, even when it is not Japanese: LC_ALL "C" with LANG
        // "ja_JP.UTF-8" gives English.
        if (value && *value)
            return IsJapanese(value) ? Language::Japanese : Language::English;
    }
    // Reached only when all three are null or empty.
    return Language::English;
}

Language MessageLanguage()
{
    // A static local, so the environment is read at the first call only and later calls return the
    // same answer. A change to the variables after that has no effect on this function.
    static const Language language = LanguageOf(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    return language;
}

// Builds the text of a key by copying the template piece by piece and putting arguments in place
// of the placeholders. The arguments are only read during the call, and the returned string holds
// its own copy of them.
std::string Message(MessageKey key, std::initializer_list<std::string_view> arguments, Language language)
{
    // Safe as an index because InKeyOrder has tied positions to keys; Count itself is not a
    // message and must not be passed.
    const MessageTexts& texts = kMessages[static_cast<std::size_t>(key)];
    const std::string_view text = language == Language::Japanese ? texts.japanese : texts.english;
    std::string message;
    std::size_t from = 0;
    // Only the template is searched, never the text already built, so an argument that itself
    // contains "{2}" is inserted as it stands and not expanded. For "cannot write {1}: {2}" the
    // first brace is found at 13 and the second at 18.
    for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', from)) {
        message.append(text.substr(from, at - from));
        // The digit turned into an index from zero: '1' gives 0, '2' gives 1. The character is
        // there to read because SameArguments has checked each template.
        const auto n = static_cast<std::size_t>(text[at + 1] - '1');
        // A placeholder without an argument leaves nothing in its place: NoSuchDate without
        // arguments gives "no such date ''". Arguments beyond the highest placeholder are ignored.
        if (n < arguments.size())
            message.append(arguments.begin()[n]);
        // Skips the brace, the digit and the closing brace. With the placeholder at 13, copying
        // goes on at 16.
        from = at + 3;
    }
    // Copies what follows the last placeholder, or the whole text if it has none. When a template
    // ends in a placeholder, from equals its length, for which substr returns an empty view and
    // does not throw.
    message.append(text.substr(from));
    return message;
}

// Writes one message to the standard error, in the language Message is given for the process,
// which keeps it apart from a calendar, JSON or PDF going to the standard output.
void Tell(MessageKey key, std::initializer_list<std::string_view> arguments)
{
    // Escaping comes after the arguments are in place, so it covers them as well as the template;
    // they can hold words from the command line or file names. The result is passed through %s and
    // not as the format, so a '%' in a name prints as it is. The temporary string lives until
    // fprintf returns, which keeps the pointer from c_str valid.
    std::fprintf(stderr, "tavrine-cal: %s\n", EscapeControls(Message(key, arguments)).c_str());
}
