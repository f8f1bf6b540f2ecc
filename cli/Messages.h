#pragma once
// The messages of tavrine-cal, in English and Japanese: one table, looked up by key. The
// calendar's output is Japanese in every language; only the messages follow the locale.

#include <initializer_list>
#include <string>
#include <string_view>

enum class Language { English, Japanese };

// The language of the messages for the values of LC_ALL, LC_MESSAGES and LANG (null when
// unset): the first one set and not empty decides, as POSIX orders them; Japanese for "ja"
// with or without a territory, code set or modifier (ja_JP.UTF-8), English for anything else.
Language LanguageOf(const char* all, const char* messages, const char* lang);

// The language of this process's environment, read once.
Language MessageLanguage();

enum class MessageKey {
    Usage,
    MalformedDate,
    NoSuchDate,
    Outside,
    MalformedYear,
    MalformedPeriod,
    FromAfterTo,
    UnknownOption,
    NeedsArgument,
    UnknownCommand,
    TooManyArguments,
    TooManyForYear,
    ThreeMonthsAlone,
    JsonGoesWith,
    IncludeGoesWith,
    GoesWithPublish,
    GoesWithPdf,
    IncludeNeedsList,
    IncludeEmptyItem,
    IncludeUnknown,
    IncludeTwice,
    ColorTakes,
    PaperTakes,
    IcsNeedsFile,
    DirNeedsFolder,
    OutputNeedsFile,
    PublishNeedsFolder,
    PublishEmptyFolder,
    PublishBothOrNeither,
    AgendaDays,
    FindNeeds,
    DumpNeeds,
    IcsNeeds,
    PdfNeeds,
    UnknownCondition,
    ConditionTwice,
    ConditionTwiceAs,
    ShadowedSelectedDay,
    NoToday,
    CannotWriteOutput,
    CannotWriteOutputBecause,
    CannotWrite,
    NoPdfMade,
    NotARegularFile,
    NoDefinitionFolder,
    NotAFolder,
    CalendarFailure,
    ScheduleNotice,
    UnsafeUserFolder,
    CalendarNeedsFolder,
    IntoNeedsFolder,
    IntoGoesWithImport,
    ImportNeedsFile,
    PublishNoCalendars,
    ImportNeedsInto,
    CannotRead,
    CannotWriteCalendar,
    CalendarNotice,
    Count
};

// The text of `key` in `language`, {1}, {2}, … replaced by the arguments in that order.
std::string Message(MessageKey key, std::initializer_list<std::string_view> arguments = {},
                    Language language = MessageLanguage());

// "tavrine-cal: " and the message, one line on stderr (control characters escaped).
void Tell(MessageKey key, std::initializer_list<std::string_view> arguments = {});
