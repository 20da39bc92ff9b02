# tcsh completion for %-36[1]s -*- shell-script -*-
#
# tcsh runs the command in a `complete` rule's back quotes in a shell of its own, with the line
# typed so far, quotes removed, in COMMAND_LINE, and offers each blank-separated word it prints.
# The code that asks the program and reads its answer is held in one variable and run there by
# a tcsh of its own, so that a Tab press changes nothing in the session: the words are the line
# split at blanks, a candidate holding a blank is not offered, and there are no descriptions.

set __%[2]s_complete = 'onintr finish\
set noglob\
set debugFile = ""\
if ($?BASH_COMP_DEBUG_FILE) then\
    set debugFile = "$BASH_COMP_DEBUG_FILE"\
endif\
# Anything there that is not a plain file (a FIFO would block) gets no line.\
if ("$debugFile" != "" && -e "$debugFile" && ! -f "$debugFile") set debugFile = ""\
set line = "$COMMAND_LINE"\
if ("$debugFile" != "") then\
    echo "========= completion of $line:q =========" >> "$debugFile"\
endif\
set words = ($line:x)\
if ($#words == 0) exit\
set current = ""\
@ last = $#words\
if ("$line" !~ *[" 	"]) then\
    set current = "$words[$last]"\
    @ last--\
endif\
set typed = ($words[2-$last]:q)\
# For --flag=value tcsh completes the whole word, so the flag part goes in front.\
set flagPrefix = ""\
set value = "$current"\
if ("$current" =~ -*=*) then\
    set parts = ($current:s/=/ /)\
    set flagPrefix = "$parts[1]="\
    set value = ""\
    if ($#parts > 1) then\
        set value = "$parts[2]"\
    endif\
endif\
\
# The answer goes through a file of its own: tcsh cannot keep standard output and drop\
# standard error otherwise. tcsh shows no active help, so the program is told to send none.\
set answer = `mktemp`\
if ($status != 0) exit\
setenv %[10]s 0\
if ("$debugFile" != "") then\
    echo "Calling $words[1]:q %[3]s $typed:q $current:q" >> "$debugFile"\
endif\
( "$words[1]" %[3]s $typed:q "$current" < /dev/null > "$answer" ) >& /dev/null\
set lines = ("`cat $answer:q`")\
rm -f "$answer"\
set answer = ""\
\
while ($#lines > 0)\
    set blank = ($lines[$#lines])\
    if ($#blank > 0) break\
    @ n = $#lines - 1\
    set lines = ($lines[1-$n]:q)\
end\
set directive = 0\
if ($#lines > 0) then\
    if ("$lines[$#lines]" =~ :*) then\
        set number = "$lines[$#lines]"\
        set number = "$number:s/://"\
        if ("$number" != "" && "$number" !~ *[^0-9]*) @ directive = $number\
        @ n = $#lines - 1\
        set lines = ($lines[1-$n]:q)\
    endif\
endif\
if ("$debugFile" != "") then\
    echo "directive $directive, $#lines lines" >> "$debugFile"\
endif\
@ error = ($directive / %[4]d) %% 2\
@ noSpace = ($directive / %[5]d) %% 2\
@ noFiles = ($directive / %[6]d) %% 2\
@ filterExt = ($directive / %[7]d) %% 2\
@ filterDirs = ($directive / %[8]d) %% 2\
if ($error) exit\
\
# The first of repeated names; a name holding a blank would be split, so it is left out.\
set names = ()\
foreach candidate ($lines:q)\
    if ("$candidate" == "" || "$candidate" =~ "%[11]s"*) continue\
    if ("$candidate" =~ *[" 	"]*) continue\
    set seen = 0\
    foreach name ($names:q)\
        if ("$name" == "$candidate") then\
            set seen = 1\
            break\
        endif\
    end\
    if ($seen == 0) set names = ($names:q "$candidate")\
end\
\
# A word from the list gets a blank after it, also a folder: for one name that must have no\
# blank, a second name that only extends it keeps tcsh from completing fully.\
set printed = ()\
if ($filterExt || $filterDirs || ($#names == 0 && ! $noFiles)) then\
    set folder = ""\
    if ($filterDirs && $#names > 0) then\
        set folder = "$names[1]"\
    endif\
    if ("$folder" != "") cd "$folder" >& /dev/null || exit\
    unset noglob\
    set nonomatch\
    set found = ("$value"*)\
    set noglob\
    foreach entry ($found:q)\
        if ("$entry" =~ *[" 	"]* || ! -e "$entry") continue\
        if (-d "$entry") then\
            set printed = ($printed:q "$flagPrefix$entry/")\
        else if (! $filterDirs) then\
            if (! $filterExt) then\
                set printed = ($printed:q "$flagPrefix$entry")\
            else\
                foreach extension ($names:q)\
                    if ("$entry:e" == "$extension") set printed = ($printed:q "$flagPrefix$entry")\
                end\
            endif\
        endif\
    end\
    set noSpace = 0\
    if ($#printed == 1) then\
        if ("$printed[1]" =~ */) set noSpace = 1\
    endif\
else\
    foreach name ($names:q)\
        set printed = ($printed:q "$flagPrefix$name")\
    end\
endif\
foreach word ($printed:q)\
    echo "$word"\
end\
if ($noSpace && $#printed == 1) then\
    echo "$printed[1]."\
endif\
exit\
finish:\
if ($?answer) then\
    if ("$answer" != "") rm -f "$answer"\
endif'

complete %[1]s 'p@*@`printf "%%s\n" "$__%[2]s_complete:q" | tcsh -f`@'
