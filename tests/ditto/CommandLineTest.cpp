// The command forms ditto takes and refuses: the parser (a table) and the
// program (exit status and message, and that a refused command writes nothing).
#include "platform/ditto/CommandLine.h"
#include "DittoTestSupport.h"

#include <gtest/gtest.h>

using namespace ditto;
using namespace ditto::test;

namespace {

// One row of the table: the arguments given after the program name, whether Parse accepts them,
// the keepParent value it should report, and, for a refused row, a substring its error must
// contain.
struct Form {
    std::vector<std::string> args;
    bool accepted;
    bool keepParent;
    std::string errorPart; // a piece of the message when refused
};

// Joins the arguments with single spaces so that a failing row is labelled by the command it
// tried; for example {"-c", "A.app"} gives "-c A.app", and an empty list gives "".
std::string Joined(const std::vector<std::string>& args)
{
    std::string s;
    for (const std::string& a : args)
        s += (s.empty() ? "" : " ") + a;
    return s;
}

// The table is a function-local static, so it is built once and shared by both tests. The program
// test skips the accepted rows and swaps temporary paths in for "A.app" and "A.zip".
const std::vector<Form>& Forms()
{
    static const std::vector<Form> table = {
        // The program's own command.
        {{"-c", "-k", "--rsrc", "--keepParent", "A.app", "A.app.zip"}, true, true, ""},
        // Options in any order, resource-fork options optional and interchangeable.
        {{"-k", "-c", "--keepParent", "--rsrc", "A.app", "A.zip"}, true, true, ""},
        {{"--keepParent", "-c", "-k", "A.app", "A.zip"}, true, true, ""},
        {{"-c", "-k", "A.app", "A.zip"}, true, false, ""},
        {{"-c", "-k", "--norsrc", "A.app", "A.zip"}, true, false, ""},
        {{"-c", "-k", "--sequesterRsrc", "--keepParent", "A.app", "A.zip"}, true, true, ""},
        {{"-c", "-k", "--rsrc", "--norsrc", "A.app", "A.zip"}, true, false, ""},
        // "--" ends the options: paths that start with '-'.
        {{"-c", "-k", "--keepParent", "--", "-A.app", "--B.zip"}, true, true, ""},
        // Paths with every kind of character are just paths.
        {{"-c", "-k", "/tmp/a b/$x;`y`&'z'\".app", "/tmp/a b/out\n.zip"}, true, false, ""},
        // Refused.
        {{}, false, false, "missing -c"},
        {{"-c", "A.app", "A.zip"}, false, false, "missing -k"},
        {{"-k", "A.app", "A.zip"}, false, false, "missing -c"},
        {{"-x", "-k", "A.zip", "out"}, false, false, "-x"},
        {{"-c", "-k", "A.app"}, false, false, "two paths"},
        {{"-c", "-k", "A.app", "B", "C.zip"}, false, false, "two paths"},
        {{"-c", "-k", "--keepParent"}, false, false, "two paths"},
        {{"-c", "-k", "-V", "A.app", "A.zip"}, false, false, "'-V'"},
        {{"-c", "-k", "--zlibCompressionLevel", "9", "A.app", "A.zip"}, false, false, "unsupported option"},
        {{"-ck", "A.app", "A.zip"}, false, false, "'-ck'"},
        {{"-c", "-k", "--keepparent", "A.app", "A.zip"}, false, false, "'--keepparent'"},
        {{"-c", "-k", "A.app", "A.zip", "--keepParent"}, false, false, "after the paths"},
        {{"-c", "-k", "A.app", "--keepParent", "A.zip"}, false, false, "after the paths"},
        {{"-c", "-k", "", "A.zip"}, false, false, "empty path"},
        {{"--help"}, false, false, "'--help'"},
    };
    return table;
}

} // namespace

TEST(DittoCommandLine, Parse_Table_AcceptsTheProgramsFormAndRefusesTheRest)
{
    for (const Form& form : Forms()) {
        SCOPED_TRACE("ditto " + Joined(form.args));
        CommandLine commandLine;
        const auto result = commandLine.Parse(form.args);
        // ASSERT_EQ returns from the whole test, so the first row whose acceptance is wrong ends
        // the loop; the streamed Error() shows the parser's reason.
        ASSERT_EQ(result.has_value(), form.accepted) << commandLine.Error();
        if (form.accepted) {
            EXPECT_EQ(result->keepParent, form.keepParent);
            // In every accepted row the last two arguments are the source and the destination,
            // even in the "--" row where they begin with '-'.
            EXPECT_EQ(result->source, form.args[form.args.size() - 2]);
            EXPECT_EQ(result->destination, form.args.back());
            EXPECT_TRUE(commandLine.Error().empty());
        } else {
            // Only a substring is matched, so the wording around errorPart can change without
            // breaking the table.
            EXPECT_NE(commandLine.Error().find(form.errorPart), std::string::npos) << commandLine.Error();
        }
    }
}

TEST(DittoCommandLine, Program_RefusedForms_ExitTwoWithUsageAndWriteNothing)
{
    TempFolder t;
    MakeFolder(t / "A.app");
    WriteFile(t / "A.app/file", "x");
    for (const Form& form : Forms()) {
        if (form.accepted)
            continue;
        SCOPED_TRACE("ditto " + Joined(form.args));
        std::vector<std::string> argv = {DittoPath()};
        for (const std::string& a : form.args)
            argv.push_back(a == "A.app" ? t / "A.app" : a == "A.zip" ? t / "A.zip" : a);
        const RunResult r = RunProgram(argv);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("ditto: "), std::string::npos);
        EXPECT_NE(r.err.find("usage: ditto -c -k"), std::string::npos);
        EXPECT_NE(r.err.find(form.errorPart), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
        // Checking the listing after every form makes sure that a refused command created neither
        // A.zip nor anything else beside A.app.
        EXPECT_EQ(ListFolder(t.Path()), std::vector<std::string>{"A.app"});
    }
}

TEST(DittoCommandLine, Program_TheProgramsCommandThroughTheShell_WritesTheArchive)
{
    TempFolder t;
    MakeFolder(t / "A.app");
    WriteFile(t / "A.app/file", "x");
    // ".zip" is appended outside the quotes, so the shell sees something like
    // '/tmp/ditto-test-abc/A.app'.zip and joins it into a single word.
    const RunResult r = RunShell(ShellQuote(DittoPath()) + " -c -k --rsrc --keepParent " + ShellQuote(t / "A.app") +
                                 " " + ShellQuote(t / "A.app") + ".zip");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    // With --keepParent, every archive name starts with the source folder's own name, "A.app/".
    EXPECT_EQ(ZipNames(t / "A.app.zip"), (std::vector<std::string>{"A.app/", "A.app/file"}));
}
