// The tree check: mistakes in how a program built its command tree that no input causes, but
// that a run meets late (only when the faulty command runs) or never (a command that lookup
// can no longer reach). A program calls it in its unit tests; debug builds of the layer run it
// before every run and stop on what it finds. A tree built on demand is checked as far as it is
// built before a run, and whole in a test, with what its declarations say.
#pragma once

#include <string>

#include "wavecast/cmdline/command.h"

namespace wavecast::cmdline {

// Every problem of the tree below `root`, one line each, led by the path of the command it
// concerns; the empty text when there is none:
//   - a command added under two parents (or twice under one);
//   - two subcommands of one parent that answer to the same name or alias, of which lookup
//     only ever finds the first;
//   - one shorthand taken by two flags that a command sees (its own flags and those it
//     inherits), which stops its runs; a long name defined again below is not one, since the
//     nearer flag hides the other;
//   - a flag with the shorthand h that a command sees without a flag named help, since the
//     help flag the layer adds takes -h;
//   - a flag that reads back as another kind than the code using it expects, where the layer
//     can tell: a help flag that is not a boolean (the layer reads it as one), and a flag that
//     hides an inherited flag of the same name but another kind;
//   - a flag group that names a flag the command does not see.
// A problem that stops a run says so in the words of that stop. For example, a local --version
// with -v under a root whose persistent --verbose has -v:
//   wavecast serve: --verbose from wavecast: unable to redefine shorthand "v": already used for
//   flag version
// It reads the tree as it is and runs no builder: of a tree built on demand it checks what has
// been built so far, declared names included.
std::string CheckTree(const Command& root);

// For a program's unit test: builds the whole tree, one level at a time, and reports first what
// a declaration or a command's buildsSubcommands says for listing and its builder contradicts
// (the use line, aliases, short description or hidden mark of a declared command, whether it
// is runnable, whether it has an available subcommand), then what CheckTree reports:
//   cloud deploy: declared runnable, built without an action
//   cloud db: said to build no available subcommand, its builder gives some
// In a unit test:
//   EXPECT_EQ(CheckWholeTree(CommandTree()), "");
std::string CheckWholeTree(Command& root);

}  // namespace wavecast::cmdline
