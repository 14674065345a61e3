/*
 * Turns the argument list into a CommandLine that says whether to run, print or fail, without
 * printing or exiting itself. The checks run in a fixed order: syntax errors, then help, then
 * version, then the call to dial. The call text is parsed here as well, so a number or link that
 * cannot be dialled fails before the phone starts.
 */
#include "commandline.h"

#include <QCommandLineParser>

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("VeskPhone, a desktop softphone for IAX2."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Render the window to FILE (PNG) and exit."),
                                        QStringLiteral("FILE"));
    parser.addOption(screenshot);
    const QCommandLineOption dial(QStringLiteral("dial"),
                                  QStringLiteral("Dial NUMBER through the default account."),
                                  QStringLiteral("NUMBER"));
    parser.addOption(dial);
    parser.addPositionalArgument(QStringLiteral("link"),
                                 QStringLiteral("An iax:[user@]host[:port]/number, tel:number or callto:number link to dial."),
                                 QStringLiteral("[link]"));

    CommandLine result;
    // parse() only reports errors, whereas QCommandLineParser::process() would print and end the
    // program itself. Since this comes first, an unknown option wins over --help.
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Fail;
        result.text = parser.errorText() + QStringLiteral("\nTry 'veskphone --help'.\n");
        return result;
    }
    // addHelpOption() also registers --help-all but returns only the option for --help, so the
    // other is looked up by name. Both print the same text.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        result.action = CommandLine::Action::PrintAndExit;
        result.text = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::PrintAndExit;
        result.text = QStringLiteral("VeskPhone %1\n").arg(QStringLiteral(VESK_VERSION));
        return result;
    }
    result.screenshotFile = parser.value(screenshot);

    const QStringList links = parser.positionalArguments();
    // Changes result through the reference and returns a copy, so fields filled in earlier, such
    // as screenshotFile, stay set in a failed result.
    const auto fail = [&result](const QString &why) {
        result.action = CommandLine::Action::Fail;
        result.text = QStringLiteral("veskphone: %1\n").arg(why);
        return result;
    };
    if (links.size() > 1 || (links.size() == 1 && parser.isSet(dial)))
        return fail(QStringLiteral("give one link or one --dial NUMBER"));
    // A bare number is refused as a positional argument even though parseCallText() would accept
    // it. The quoted text is cut to 100 characters to keep the message short.
    if (links.size() == 1 && !isCallLink(links.first()))
        return fail(QStringLiteral("'%1' is not an iax:, tel: or callto: link; a number is dialled with --dial NUMBER")
                        .arg(links.first().left(100)));
    result.callText = links.isEmpty() ? parser.value(dial) : links.first();
    // Tests whether --dial was given, not whether its value is empty: without it the phone simply
    // runs, but --dial "" goes on to the parser and fails with "the number is missing".
    if (links.isEmpty() && !parser.isSet(dial))
        return result;
    const ParsedCall parsed = parseCallText(result.callText);
    if (const auto *error = std::get_if<QString>(&parsed))
        return fail(QStringLiteral("cannot dial: %1").arg(*error));
    result.call = std::get<CallRequest>(parsed);
    return result;
}
