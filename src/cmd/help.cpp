// The usage, help and documentation texts, rendered from templates over the
// command table.
#include <memory>
#include <string>

#include "base/exit.h"
#include "base/log.h"
#include "base/output.h"
#include "base/quote.h"
#include "base/strings.h"
#include "cmd/command.h"
#include "tmpl/template.h"

namespace korvana {

namespace {

// Ranges over the same list twice: runnable entries become the command table, the others the help
// topics. The printf pads names on the right to 11 columns, so a four-letter name gets seven
// spaces.
const char* const usageTemplate =
    "Korvana golang tool.\n\nUsage:\n\n\tkorvana_stub command [arguments]\n\nThe commands are:\n"
    "{{range .}}{{if .Runnable}}\n    {{.Name | printf \"%-11s\"}} {{.Short}}{{end}}{{end}}\n\n"
    "Use \"korvana_stub help [command]\" for more information about a command.\n\nAdditional help topics:\n"
    "{{range .}}{{if not .Runnable}}\n    {{.Name | printf \"%-11s\"}} {{.Short}}{{end}}{{end}}\n\n"
    "Use \"korvana_stub help [topic]\" for more information about that topic.\n\n";

// A topic that cannot be run has no usage line, only its trimmed long text.
const char* const helpTemplate = "{{if .Runnable}}usage: korvana_stub {{.UsageLine}}\n\n{{end}}{{.Long | trim}}\n";

// The output is itself a Go source file: all texts sit in one block comment ahead of package main,
// so a text containing the comment's closing mark would end it early.
const char* const documentationTemplate =
    "//\n/*\n{{range .}}{{if .Short}}{{.Short | capitalize}}\n\n{{end}}{{if .Runnable}}Usage:\n\n"
    "\tkorvana_stub {{.UsageLine}}\n\n{{end}}{{.Long | trim}}\n\n\n{{end}}*/\npackage main\n";

// Offers a command to the templates under the field and method names they refer to; renaming one
// here means changing the templates as well. Name and Runnable are evaluated now and captured by
// value, so the closures hold no reference to cmd.
tmpl::Value commandValue(const Command& cmd) {
  auto s = std::make_shared<tmpl::Struct>("*main.Command");
  s->add("UsageLine", cmd.UsageLine).add("Short", cmd.Short).add("Long", cmd.Long);
  s->add("CustomFlags", cmd.CustomFlags);
  std::string name = cmd.Name();
  bool runnable = cmd.Runnable();
  s->addMethod("Name", [name] { return tmpl::Value(name); });
  s->addMethod("Runnable", [runnable] { return tmpl::Value(runnable); });
  return tmpl::record(s);
}

tmpl::Value commandList(const std::vector<const Command*>& cmds) {
  std::vector<tmpl::Value> items;
  for (const Command* c : cmds) items.push_back(commandValue(*c));
  return tmpl::Value::list(std::move(items), "[]*main.Command");
}

// Copies pointers only, in table order, which is also the order in which the texts list the
// commands.
std::vector<const Command*> table() {
  return std::vector<const Command*>(commands().begin(), commands().end());
}

// Renders text over data with the trim and capitalize functions. The texts
// are fixed, so a failure is a fault of the program itself.
std::string render(const char* text, const tmpl::Value& data) {
  tmpl::FuncMap funcs;
  funcs["trim"] = tmpl::Func{[](tmpl::Args a) -> base::Result<tmpl::Value> {
                               return tmpl::Value(std::string(base::trimSpace(a[0].asString())));
                             },
                             1, 1, "func(string) string", {tmpl::Kind::String}};
  funcs["capitalize"] = tmpl::Func{[](tmpl::Args a) -> base::Result<tmpl::Value> {
                                     return tmpl::Value(base::capitalize(a[0].asString()));
                                   },
                                   1, 1, "func(string) string", {tmpl::Kind::String}};
  tmpl::Template t("top");
  // Functions go in before Parse: as in Go's text/template, parsing resolves the names trim and
  // capitalize.
  t.Funcs(funcs);
  if (base::Error err = t.Parse(text)) base::fatal(err.message());
  std::string out;
  if (base::Error err = t.Execute(out, data)) base::fatal(err.message());
  return out;
}

}  // namespace

std::string usageText() { return render(usageTemplate, commandList(table())); }

// No argument prints the usage text, one selects a topic, and more than one ends the program with
// status 2.
void help(const std::vector<std::string>& args) {
  if (args.empty()) {
    base::out().write(usageText());
    return;
  }
  if (args.size() > 1) {
    base::writeStderr("usage: korvana_stub help command\n\nToo many arguments given.\n");
    base::exitWith(2);
  }
  const std::string& arg = args[0];
  // Tested before the table, so a command of this name could not be reached through help.
  if (arg == "documentation") {
    // A stand-alone entry that puts the usage text at the head of the documentation. Only Long is
    // set, so the template leaves out its Short heading. The list holds its address, so it must
    // live until render returns.
    Command usageDoc;
    usageDoc.Long = usageText();
    std::vector<const Command*> list = {&usageDoc};
    for (const Command* c : table()) list.push_back(c);
    base::out().write(render(documentationTemplate, commandList(list)));
    return;
  }
  for (const Command* cmd : table()) {
    if (cmd->Name() == arg) {
      base::out().write(render(helpTemplate, commandValue(*cmd)));
      return;
    }
  }
  // Reached only when no name matched, since a match returns from inside the loop.
  base::writeStderr("Unknown help topic " + base::backquoteOrQuote(arg) + ".  Run 'korvana_stub help'.\n");
  base::exitWith(2);
}

}  // namespace korvana
