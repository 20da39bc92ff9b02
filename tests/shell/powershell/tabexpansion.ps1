# Completion of wavecast command lines in a real PowerShell, asked the way editors and the line
# editor ask it: TabExpansion2, with every field of every result compared. The script is loaded as
# the completion command's help tells users to; the stand-in answer program takes the place of the
# real one for the answers this command tree never gives. One PowerShell runs every case, since
# PowerShell is slow to start. Exit status 0 when every case holds, 1 otherwise.
param(
    [Parameter(Mandatory)] [string] $ProgramDir, # folder of the built wavecast
    [Parameter(Mandatory)] [string] $StandinDir, # folder of the stand-in wavecast
    [Parameter(Mandatory)] [string] $Work        # empty scratch folder
)

$Failures = [System.Collections.Generic.List[string]]::new()
$OriginalPath = $env:PATH

function Fail([string] $Name, [string] $Why) {
    $Failures.Add($Name)
    Write-Host "FAIL  $Name`n$Why"
}

# One completion result as a line, so that a whole answer compares as one text.
function Row([string] $Text, [string] $List = $Text, [string] $Tip = " ", [string] $Type = "ParameterValue") {
    "text=[$Text] list=[$List] tip=[$Tip] type=$Type"
}

function Show($Result) {
    Row $Result.CompletionText $Result.ListItemText $Result.ToolTip "$($Result.ResultType)"
}

# Which wavecast answers: the built one, or the stand-in with a fixed answer ($null: the stand-in
# fails, as a request that crashes would).
function Use-Program([bool] $Standin, $Answer) {
    if (-not $Standin) {
        $env:PATH = "$ProgramDir$([IO.Path]::PathSeparator)$OriginalPath"
        return
    }
    $env:PATH = "$StandinDir$([IO.Path]::PathSeparator)$OriginalPath"
    Remove-Item Env:STANDIN_ANSWER -ErrorAction Ignore
    Remove-Item (Join-Path $Work "answer") -ErrorAction Ignore
    if ($null -ne $Answer) {
        $File = Join-Path $Work "answer"
        [IO.File]::WriteAllText($File, $Answer)
        $env:STANDIN_ANSWER = $File
    }
}

# Dot-sourced, so that the script's functions land in this script's scope as they land in the
# session's when a user loads it at the prompt.
function Load-Script([bool] $NoDescriptions) {
    Use-Program $false
    if ($NoDescriptions) {
        wavecast completion powershell --no-descriptions | Out-String | Invoke-Expression
    } else {
        wavecast completion powershell | Out-String | Invoke-Expression
    }
}

$Files = Join-Path $Work "files"
New-Item -ItemType Directory -Path $Files | Out-Null
foreach ($Name in "one.txt", "two.md") {
    New-Item -ItemType File -Path (Join-Path $Files $Name) | Out-Null
}
Set-Location $Files
$Paths = @(
    Row "./one.txt" "one.txt" (Join-Path $Files "one.txt") "ProviderItem"
    Row "./two.md" "two.md" (Join-Path $Files "two.md") "ProviderItem"
)

# The result shapes follow the line editor's Tab binding, so the editor must be loaded here.
$ReadLine = $true
try {
    Import-Module PSReadLine -ErrorAction Stop
    Set-PSReadLineKeyHandler -Chord Tab -Function TabCompleteNext
} catch {
    $ReadLine = $false
    Write-Host "PSReadLine cannot be loaded in this host ($_): the Complete and MenuComplete cases" `
        "are skipped, the others run without a Tab binding"
}

$Top = @{
    completion = "Generate the autocompletion script for the specified shell"
    help       = "Help about any command"
    version    = "Print the version number of wavecast"
}
$Shell = "Generate the autocompletion script for"
$Special = 'a b#c@d$e;f,g''h{i}j(k)l"m|n<o>p&q`r'
$SpecialEscaped = "'" + $Special.Replace("'", "''") + "'"
# The quote characters that PowerShell reads as single quotes, and those it reads as double ones.
$Single = "'`u{2018}`u{2019}`u{201A}`u{201B}"
$Double = "`u{201C}`u{201D}`u{201E}"
# A description that would retitle and clear the terminal, and other control characters.
$Controls = "a`e]2;TITLE`a`e[2J b`u{85}c`u{7f}d`u{9b}e`u{1}f`tg"
$ControlsShown = 'a^[]2;TITLE^G^[[2J b\u0085c^?d\u009be^Af' + "`tg"

# Mode: the Tab binding (default TabCompleteNext). Answer: the stand-in's whole answer (default:
# the built program answers). Cursor: where completion is asked (default: end of line). Expect:
# the rows of every result, in order, or Throws: a text of the error that PowerShell raises.
$Cases = @(
    @{ Name = "top level, Complete: several entries in aligned columns with descriptions"
        Mode = "Complete"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(
            Row "completion  ($($Top.completion))" -Tip $Top.completion
            Row "help        ($($Top.help))" -Tip $Top.help
            Row "version     ($($Top.version))" -Tip $Top.version
        ) }
    @{ Name = "top level prefix, Complete: one entry inserted with its blank"
        Mode = "Complete"; Line = "wavecast v"; Index = 9; Length = 1
        Expect = @(Row "version " "version" $Top.version) }
    @{ Name = "top level, MenuComplete: names with a blank, descriptions as tool tips"
        Mode = "MenuComplete"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(
            Row "completion " "completion" $Top.completion
            Row "help " "help" $Top.help
            Row "version " "version" $Top.version
        ) }
    @{ Name = "top level, default mode: bare names"
        Line = "wavecast "; Index = 9; Length = 0
        Expect = @(
            Row "completion" -Tip $Top.completion
            Row "help" -Tip $Top.help
            Row "version" -Tip $Top.version
        ) }
    @{ Name = "prefix narrows, default mode"
        Line = "wavecast he"; Index = 9; Length = 2
        Expect = @(Row "help" -Tip $Top.help) }
    @{ Name = "cursor inside the line completes the word before it"
        Line = "wavecast v completion"; Cursor = 10; Index = 9; Length = 1
        Expect = @(Row "version" -Tip $Top.version) }
    @{ Name = "the four shells"
        Line = "wavecast completion "; Index = 20; Length = 0
        Expect = @(
            Row "bash" -Tip "$Shell bash"
            Row "fish" -Tip "$Shell fish"
            Row "powershell" -Tip "$Shell powershell"
            Row "zsh" -Tip "$Shell zsh"
        ) }
    @{ Name = "help topics"
        Line = "wavecast help completion p"; Index = 25; Length = 1
        Expect = @(Row "powershell" -Tip "$Shell powershell") }
    # Nothing to offer and no paths wanted: the script's one empty result reaches PowerShell,
    # which rejects an empty completion text instead of listing paths.
    @{ Name = "after a shell: the empty result, no paths"
        Line = "wavecast completion bash "; Throws = "completionText" }
    @{ Name = "no match at the top level: the empty result, no paths"
        Line = "wavecast x"; Throws = "completionText" }
    @{ Name = "version falls back to paths"
        Line = "wavecast version "; Index = 17; Length = 0; Expect = $Paths }
    @{ Name = "help flag forms"
        Line = "wavecast -"; Index = 9; Length = 1
        Expect = @(
            Row "--help" -Tip "help for wavecast"
            Row "-h" -Tip "help for wavecast"
        ) }
    @{ Name = "flags of a shell command, sorted"
        Line = "wavecast completion bash -"; Index = 25; Length = 1
        Expect = @(
            Row "--help" -Tip "help for bash"
            Row "--no-descriptions" -Tip "disable completion descriptions"
            Row "-h" -Tip "help for bash"
        ) }

    @{ Name = "--flag=: the flag part stays in front of every value"
        Answer = "red`tthe colour red`ngreen`nblue`n:4`n"
        Line = "wavecast --colour=r"; Index = 9; Length = 10
        Expect = @(Row "--colour=red" -Tip "the colour red") }
    @{ Name = "--flag= with an empty value, sorted, Complete mode"
        Mode = "Complete"; Answer = "red`ngreen`n:4`n"
        Line = "wavecast --colour="; Index = 9; Length = 9
        Expect = @(Row "--colour=green" "--colour=green"; Row "--colour=red" "--colour=red") }
    @{ Name = "the script's own filter ignores case"
        Answer = "Alpha`nalpine`nbeta`n:4`n"
        Line = "wavecast AL"; Index = 9; Length = 2
        Expect = @(Row "Alpha"; Row "alpine") }
    @{ Name = "keep-order keeps the program's order"
        Answer = "zeta`nalpha`nmid`n:36`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row "zeta"; Row "alpha"; Row "mid") }
    @{ Name = "without keep-order the answer is sorted"
        Answer = "zeta`nalpha`nmid`n:4`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row "alpha"; Row "mid"; Row "zeta") }
    @{ Name = "error directive: nothing from the script, PowerShell lists paths"
        Answer = "one.txt`n:1`n"; Line = "wavecast "; Index = 9; Length = 0; Expect = $Paths }
    @{ Name = "failed request: paths"
        Answer = $null; Line = "wavecast "; Index = 9; Length = 0; Expect = $Paths }
    @{ Name = "no candidate, default directive: paths"
        Answer = ":0`n"; Line = "wavecast o"; Index = 9; Length = 1; Expect = @($Paths[0]) }
    @{ Name = "no match with no-file: the empty result"
        Answer = "alpha`n:4`n"; Line = "wavecast b"; Throws = "completionText" }
    @{ Name = "file extensions: not offered, every path instead"
        Answer = "txt`n:8`n"; Line = "wavecast "; Index = 9; Length = 0; Expect = $Paths }
    @{ Name = "directories: not offered, every path instead"
        Answer = "sub`n:16`n"; Line = "wavecast "; Index = 9; Length = 0; Expect = $Paths }
    @{ Name = "no-space: Complete inserts no blank"
        Mode = "Complete"; Answer = "alpha`n:6`n"; Line = "wavecast a"; Index = 9; Length = 1
        Expect = @(Row "alpha") }
    @{ Name = "no-space: MenuComplete inserts no blank"
        Mode = "MenuComplete"; Answer = "alpha`tfirst`nbeta`n:6`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row "alpha" -Tip "first"; Row "beta") }
    @{ Name = "Complete with and without descriptions among several entries"
        Mode = "Complete"; Answer = "alpha`tfirst`nbe`n:4`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row "alpha  (first)" -Tip "first"; Row "be   ") }
    @{ Name = "a name with special characters is inserted single-quoted"
        Answer = $Special + "`tall of them`n:4`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row $SpecialEscaped $Special "all of them") }
    @{ Name = "Complete, several entries: the name quoted, padded as the list shows it"
        Mode = "Complete"; Answer = $Special + "`t`$(x)`nplain`n:4`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(
            Row "$SpecialEscaped  (`$(x))" "$Special  (`$(x))" "`$(x)"
            Row ("plain".PadRight($Special.Length)) ("plain".PadRight($Special.Length))
        ) }
    @{ Name = "the word's own wildcard characters match only themselves"
        Answer = "[a]`na`n*b`nxb`n:4`n"; Line = "wavecast '[a'"; Index = 9; Length = 4
        Expect = @(Row "'[a]'" "[a]") }
    # Native arguments are expanded as wildcards and from a leading ~ even after a backtick,
    # typographic quotes are quotes, and PowerShell splits -f=a.txt at its dot.
    @{ Name = "names that PowerShell would not pass as they stand are inserted single-quoted"
        Answer = "star*`na?`n[a]`n~`n~/x`nx~`n-f=a.txt`n-x,y`na,`n,a`na,,b`nit$($Single)s`nq$($Double)`né`n:36`n"
        Line = "wavecast "; Index = 9; Length = 0
        Expect = @(
            Row "'star*'" "star*"; Row "'a?'" "a?"; Row "'[a]'" "[a]"; Row "'~'" "~"; Row "'~/x'" "~/x"
            Row "'x~'" "x~"; Row "'-f=a.txt'" "-f=a.txt"; Row "'-x,y'" "-x,y"; Row "'a,'" "a,"
            Row "',a'" ",a"; Row "'a,,b'" "a,,b"; Row "'it''`u{2018}`u{2018}`u{2019}`u{2019}`u{201A}`u{201A}`u{201B}`u{201B}s'" "it$($Single)s"
            Row "'q$Double'" "q$Double"; Row "'é'" "é"
        ) }
    @{ Name = "other names are inserted as they are"
        Answer = "plain`nkey:value`n--flag=x`n-f`na/b.c`nx=y+1`na,b`n1.5`n:36`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row "plain"; Row "key:value"; Row "--flag=x"; Row "-f"; Row "a/b.c"; Row "x=y+1"; Row "a,b"; Row "1.5") }
    @{ Name = "a carriage return stays inside its candidate"
        Answer = "a`rb`tc`rd`nz`n:4`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row "'a`rb'" "a^Mb" "c^Md"; Row "z") }
    @{ Name = "a repeated name is offered once, with its first description"
        Answer = "lobby`tfirst`nhall`nlobby`tsecond`nhall`tthird`n:4`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row "hall"; Row "lobby" -Tip "first") }
    @{ Name = "control characters in names and descriptions are shown, not sent"
        Answer = "n`e[2J`t$Controls`n:4`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row "'n`e[2J'" "n^[[2J" $ControlsShown) }
    @{ Name = "Complete, several entries: control characters shown in the list"
        Mode = "Complete"; Answer = "n`e[2J`t$Controls`nm`n:4`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row "m    " "m    "; Row "'n`e[2J'  ($ControlsShown)" "n^[[2J  ($ControlsShown)" $ControlsShown) }
    # PSReadLine inserts the prefix that the completion texts share, whatever the case.
    @{ Name = "Complete: a repeated name is one entry, inserted without its description"
        Mode = "Complete"; Answer = "lobby`t1); ni m; (1`nlobby`t1); ni m; (1`n:4`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row "lobby " "lobby" "1); ni m; (1") }
    @{ Name = "Complete: names that differ only in case keep their descriptions in the list alone"
        Mode = "Complete"; Answer = "Lobby`tfirst`nlobby`tsecond`nhall`n:36`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row "Lobby" "Lobby  (first)" "first"; Row "lobby" "lobby  (second)" "second"; Row "hall " "hall ") }
    @{ Name = "Complete: names that differ in more than case keep their descriptions"
        Mode = "Complete"; Answer = "lobby`tfirst`nlobbyist`tsecond`na`tx`na b`ty`n:36`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row "lobby     (first)" -Tip "first"; Row "lobbyist  (second)" -Tip "second"
            Row "a         (x)" -Tip "x"; Row "'a b'       (y)" "a b       (y)" "y") }

    @{ Name = "descriptions off, Complete: bare names padded to the longest"
        NoDescriptions = $true; Mode = "Complete"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row "completion"; Row "help      "; Row "version   ") }
    @{ Name = "descriptions off, MenuComplete"
        NoDescriptions = $true; Mode = "MenuComplete"; Line = "wavecast completion f"; Index = 20; Length = 1
        Expect = @(Row "fish " "fish") }
)

$LoadedNoDescriptions = $null
foreach ($Case in $Cases) {
    $NoDescriptions = [bool]$Case["NoDescriptions"]
    if ($NoDescriptions -ne $LoadedNoDescriptions) {
        . Load-Script $NoDescriptions
        $LoadedNoDescriptions = $NoDescriptions
    }
    $Mode = if ($Case["Mode"]) { $Case.Mode } else { "TabCompleteNext" }
    if ($ReadLine) {
        Set-PSReadLineKeyHandler -Chord Tab -Function $Mode
    } elseif ($Mode -ne "TabCompleteNext") {
        Write-Host "SKIP  $($Case.Name): no PSReadLine"
        continue
    }
    Use-Program $Case.ContainsKey("Answer") $Case["Answer"]

    $Line = $Case.Line
    $Cursor = if ($Case["Cursor"]) { $Case.Cursor } else { $Line.Length }
    try {
        $Result = TabExpansion2 -inputScript $Line -cursorColumn $Cursor
    } catch {
        if ($Case["Throws"] -and "$_" -like "*$($Case.Throws)*") {
            Write-Host "ok    $($Case.Name)"
        } else {
            Fail $Case.Name "  unexpected error: $_"
        }
        continue
    }
    if ($Case["Throws"]) {
        Fail $Case.Name ("  expected the error '$($Case.Throws)', got:`n    " +
            ((@($Result.CompletionMatches | ForEach-Object { Show $_ }) + "<end>") -join "`n    "))
        continue
    }
    $Got = @($Result.CompletionMatches | ForEach-Object { Show $_ }) + "index=$($Result.ReplacementIndex) length=$($Result.ReplacementLength)"
    $Want = @($Case.Expect) + "index=$($Case.Index) length=$($Case.Length)"
    if (($Got -join "`n") -ceq ($Want -join "`n")) {
        Write-Host "ok    $($Case.Name)"
    } else {
        Fail $Case.Name ("  line [$Line]`n  want:`n    " + ($Want -join "`n    ") + "`n  got:`n    " + ($Got -join "`n    "))
    }
}

# Without the line editor there is no Tab binding to follow, whatever it was: the default shape.
if ($ReadLine) {
    Set-PSReadLineKeyHandler -Chord Tab -Function Complete
    Remove-Module PSReadLine
    . Load-Script $false
    $Got = @((TabExpansion2 -inputScript "wavecast v" -cursorColumn 10).CompletionMatches | ForEach-Object { Show $_ })
    $Want = @(Row "version" -Tip $Top.version)
    if (($Got -join "`n") -ceq ($Want -join "`n") -and -not (Get-Module PSReadLine)) {
        Write-Host "ok    without PSReadLine: the default shape, and PSReadLine stays unloaded"
    } else {
        Fail "without PSReadLine" ("  want:`n    " + ($Want -join "`n    ") + "`n  got:`n    " + ($Got -join "`n    "))
    }
    Import-Module PSReadLine
}

# What the request carries, as the stand-in records it: the words before the cursor, the word
# being completed (an empty one in the form that reaches a native program as an empty argument,
# whichever way this PowerShell passes arguments), and active help switched off.
$Log = Join-Path $Work "request.log"
$env:WAVECAST_ACTIVE_HELP = "1"
$Requests = @(
    @{ Line = "wavecast completion "; Passing = "Standard"; Args = "__complete", "completion", "''" }
    @{ Line = "wavecast completion "; Passing = "Legacy"; Args = "__complete", "completion", "''" }
    @{ Line = "wavecast "; Passing = "Standard"; Args = "__complete", "''" }
    @{ Line = "wavecast "; Passing = "Legacy"; Args = "__complete", "''" }
    @{ Line = "wavecast completion  bash he"; Args = "__complete", "completion", "bash", "he" }
    @{ Line = "wavecast --colour="; Args = "__complete", "--colour=" }
    @{ Line = "wavecast --colour=r"; Args = "__complete", "--colour=r" }
    @{ Line = "wavecast v"; NoDescriptions = $true; Args = "__completeNoDesc", "v" }
    # Typed words are data: a string constant gives its value, anything else its text.
    @{ Line = "wavecast `$(ni m1) @(ni m2) (ni m3) {ni m4} `$HOME `"a`$HOME`" 'b c' `"d e`" f``g "
        Args = '\$\(ni\ m1\)', '@\(ni\ m2\)', '\(ni\ m3\)', '\{ni\ m4\}', '\$HOME', '\"a\$HOME\"',
            'b\ c', 'd\ e', 'fg', "''" | ForEach-Object -Begin { "__complete" } -Process { $_ } }
    @{ Line = "wavecast `"x y"; Args = "__complete", 'x\ y' }
    @{ Line = "wavecast 'a b' 'c d"; Args = "__complete", 'a\ b', 'c\ d' }
    # Nothing expands a typed ~ on its way to the program.
    @{ Line = "wavecast ~"; Args = "__complete", '\~' }
    @{ Line = "wavecast ~/x ~ "; Args = "__complete", '\~/x', '\~', "''" }
)
foreach ($Request in $Requests) {
    $Name = "request for [$($Request.Line)]"
    if ($Request["Passing"]) {
        $PSNativeCommandArgumentPassing = $Request.Passing
        $Name += " with $($Request.Passing) argument passing"
    }
    if ($Request["NoDescriptions"]) {
        $Name += " without descriptions"
    }
    . Load-Script ([bool]$Request["NoDescriptions"])
    Use-Program $true ":0`n"
    Remove-Item $Log -ErrorAction Ignore
    $env:STANDIN_LOG = $Log
    $null = TabExpansion2 -inputScript $Request.Line -cursorColumn $Request.Line.Length
    Remove-Item Env:STANDIN_LOG
    $PSNativeCommandArgumentPassing = "Standard"
    $Want = @($Request.Args | ForEach-Object { "arg $_" }) + @(
        "env WAVECAST_ACTIVE_HELP=0", 'env BASH_COMP_DEBUG_FILE=\<unset\>', "end")
    $Got = if (Test-Path $Log) { @(Get-Content $Log) } else { @("<no request>") }
    if (($Got -join "`n") -ceq ($Want -join "`n")) {
        Write-Host "ok    $Name"
    } else {
        Fail $Name ("  want:`n    " + ($Want -join "`n    ") + "`n  got:`n    " + ($Got -join "`n    "))
    }
}
. Load-Script $false
$Ran = @(Get-ChildItem -Name -Path $Files -Filter "m?")
if ($Ran.Count -eq 0) {
    Write-Host "ok    no typed word was run"
} else {
    Fail "typed words ran" "  files made: $Ran"
}

# The active-help variable is set for the request only, and the last exit code survives. The
# state the session had, unset, empty or set, is the state it has afterwards.
Use-Program $true ":0`n"
foreach ($State in @($null, "", "1")) {
    # A null given to a .NET method arrives as the empty text: unset is said by removing.
    Remove-Item Env:WAVECAST_ACTIVE_HELP -ErrorAction Ignore
    if ($null -ne $State) {
        [Environment]::SetEnvironmentVariable("WAVECAST_ACTIVE_HELP", $State)
    }
    Remove-Item $Log -ErrorAction Ignore
    $env:STANDIN_LOG = $Log
    & bash -c "exit 42"
    $null = TabExpansion2 -inputScript "wavecast " -cursorColumn 9
    $Exit = $LASTEXITCODE
    Remove-Item Env:STANDIN_LOG
    $After = [Environment]::GetEnvironmentVariable("WAVECAST_ACTIVE_HELP")
    $Sent = @(Get-Content $Log) -ccontains "env WAVECAST_ACTIVE_HELP=0"
    $Name = "active help variable " + $(if ($null -eq $State) { "unset" } else { "[$State]" })
    if ($Sent -and $Exit -eq 42 -and $After -ceq $State) {
        Write-Host "ok    $Name is as it was after a Tab"
    } else {
        Fail $Name "  sent 0: $Sent, exit code $Exit, afterwards [$After] (null: $($null -eq $After))"
    }
}
Remove-Item Env:WAVECAST_ACTIVE_HELP -ErrorAction Ignore
Remove-Variable -Name LASTEXITCODE -Scope Global -ErrorAction Ignore
$null = TabExpansion2 -inputScript "wavecast " -cursorColumn 9
if (Test-Path Variable:global:LASTEXITCODE) {
    Fail "no exit code before" "  a Tab left LASTEXITCODE = $global:LASTEXITCODE"
} else {
    Write-Host "ok    without an exit code before, a Tab leaves none"
}

# An inserted candidate, run, hands the program the candidate itself: no wildcard expanded (a
# file that star* would match is at hand), no ~ expanded, no word split, no broken line.
$Trip = Join-Path $Work "trip"
New-Item -ItemType Directory -Path $Trip | Out-Null
New-Item -ItemType File -Path (Join-Path $Trip "starfish.txt") | Out-Null
Push-Location $Trip
if ($ReadLine) {
    Set-PSReadLineKeyHandler -Chord Tab -Function MenuComplete
}
foreach ($Name in $Special, "star*", "s?arfish.txt", "[s]tarfish.txt", "~", "~/x", "-f=a.txt", "-x,y", "a,",
    "it$($Single)s", "q$Double", "a,b", "key:value", "--flag=x", "plain") {
    Use-Program $true ($Name + "`n:4`n")
    $Inserted = (TabExpansion2 -inputScript "wavecast " -cursorColumn 9).CompletionMatches[0].CompletionText
    # What the stand-in logs for the name itself: a process started with it as its argument.
    Remove-Item $Log -ErrorAction Ignore
    $Start = [System.Diagnostics.ProcessStartInfo]::new((Join-Path $StandinDir "wavecast"))
    $Start.ArgumentList.Add($Name)
    $Start.Environment["STANDIN_LOG"] = $Log
    $Start.RedirectStandardOutput = $true
    $Exact = [System.Diagnostics.Process]::Start($Start)
    $null = $Exact.StandardOutput.ReadToEnd()
    $Exact.WaitForExit()
    $Want = @(Get-Content $Log)
    Remove-Item $Log
    $env:STANDIN_LOG = $Log
    try {
        Invoke-Expression "wavecast $Inserted" | Out-Null
    } catch {
    }
    $Got = if (Test-Path $Log) { @(Get-Content $Log) } else { @("<not run>") }
    Remove-Item Env:STANDIN_LOG
    if ($Want[0] -like "arg *" -and $Want[1] -notlike "arg *" -and ($Got -join "`n") -ceq ($Want -join "`n")) {
        Write-Host "ok    the inserted candidate [$Name] reaches the program intact"
    } else {
        Fail "round trip of [$Name]" ("  inserted [$Inserted]`n  want:`n    " + ($Want -join "`n    ") +
            "`n  got:`n    " + ($Got -join "`n    "))
    }
}
Pop-Location

# The rows of every result for a line, compared with those wanted.
function Expect-Rows([string] $Name, [string] $Line, $Expect) {
    $Got = @((TabExpansion2 -inputScript $Line -cursorColumn $Line.Length).CompletionMatches | ForEach-Object { Show $_ })
    if (($Got -join "`n") -ceq (@($Expect) -join "`n")) {
        Write-Host "ok    $Name"
    } else {
        Fail $Name ("  line [$Line]`n  want:`n    " + (@($Expect) -join "`n    ") + "`n  got:`n    " + ($Got -join "`n    "))
    }
}

# A program of a few lines in a folder of its own, first on PATH under the name wavecast.
function Use-Script([string] $Folder, [string] $Text) {
    $Dir = Join-Path $Work $Folder
    New-Item -ItemType Directory -Path $Dir -Force | Out-Null
    $File = Join-Path $Dir "wavecast"
    [IO.File]::WriteAllText($File, "#!/bin/sh`n$Text")
    & chmod +x $File
    $env:PATH = "$Dir$([IO.Path]::PathSeparator)$OriginalPath"
}

if ($ReadLine) {
    Set-PSReadLineKeyHandler -Chord Tab -Function TabCompleteNext
}

# The program word means what PowerShell makes of it: an alias leads to the program it names, and
# the user's own function runs in the session, with the request's words.
Use-Program $true "aliased`n:4`n"
$env:PATH = "$ProgramDir$([IO.Path]::PathSeparator)$OriginalPath"
Set-Alias -Name wavecast -Value (Join-Path $StandinDir "wavecast")
Expect-Rows "an alias leads to the program it names" "wavecast " @(Row "aliased")
Remove-Item Alias:wavecast
function wavecast { "function`t" + ($args -join "|"); ":4" }
Expect-Rows "a function of the user's runs with the request's words" "wavecast a " @(Row "function" -Tip "__complete|a|")
Remove-Item Function:wavecast

# The program runs in the session's folder, which is not the process's.
Use-Script "here" "pwd -P`necho :4`n"
Expect-Rows "the program runs in the session's folder" "wavecast " @(Row (Resolve-Path $Files).ProviderPath)

# A program that does not answer is ended after 10 seconds, with its children, and PowerShell
# completes paths as after a failed request.
$PidFile = Join-Path $Work "sleeper.pid"
Use-Script "sleeper" "sleep 30 &`necho `$! > '$PidFile'`nwait`necho late`necho :4`n"
Expect-Rows "a program that does not answer: nothing offered" "wavecast " $Paths
$Child = (Get-Content $PidFile).Trim()
$Stat = "/proc/$Child/stat"
$Alive = (Test-Path $Stat) -and ((Get-Content $Stat -Raw) -replace '^.*\) ', '')[0] -ne "Z"
if ($Alive) {
    Fail "the program's child" "  process $Child still runs"
    & kill $Child
} else {
    Write-Host "ok    the program's child is ended with it"
}

# A Tab press leaves the session as it found it: variables, the error list, the folder and the
# environment, whether the program runs as a process or as the user's function.
function State {
    $Own = "_", "PSItem", "^", "$", "?", "args", "input", "MyInvocation", "foreach", "Before", "After", "Kind", "Ran"
    @(Get-Variable | Where-Object { $_.Name -notin $Own } |
        ForEach-Object { "variable $($_.Name)=$($_.Value)" }) +
    "errors $($global:Error.Count)" + "location $(Get-Location)" + "stack $(@(Get-Location -Stack).Count)" +
    @(Get-ChildItem Env: | ForEach-Object { "env $($_.Name)=$($_.Value)" })
}
Use-Program $true "a`tb`n:4`n"
& bash -c "exit 3"
$Before = $After = $null
foreach ($Kind in "program", "function") {
    if ($Kind -eq "function") {
        function wavecast { & (Join-Path $StandinDir "wavecast") @args }
    }
    $Before = State
    $null = TabExpansion2 -inputScript "wavecast x ~ " -cursorColumn 13
    $After = State
    $Ran = (Get-Command wavecast).CommandType
    if (($After -join "`n") -ceq ($Before -join "`n")) {
        Write-Host "ok    a Tab leaves the session's state as it was ($Ran)"
    } else {
        Fail "session state ($Ran)" ("  changed:`n    " + (@(Compare-Object $Before $After | ForEach-Object { "$($_.SideIndicator) $($_.InputObject)" }) -join "`n    "))
    }
}
Remove-Item Function:wavecast

# The debug file receives the script's lines and the program's error report alike.
Use-Program $false
$Debug = Join-Path $Work "debug.log"
$env:BASH_COMP_DEBUG_FILE = $Debug
$null = TabExpansion2 -inputScript "wavecast foo " -cursorColumn 13
Remove-Item Env:BASH_COMP_DEBUG_FILE
$Text = if (Test-Path $Debug) { Get-Content -Raw $Debug } else { "" }
if ($Text.Contains("wavecast __complete foo") -and
    $Text.Contains("Unable to find a command for arguments: [foo]")) {
    Write-Host "ok    BASH_COMP_DEBUG_FILE fills with the script's and the program's lines"
} else {
    Fail "debug file" "  content:`n$Text"
}

# A debug file that is not a regular file gets no line: a FIFO without a reader would block the
# Tab press. A reader that opens it again and again shows whether anything was written; a link
# to a regular file is as good as the file.
Use-Program $true "a`n:4`n"
$Fifo = Join-Path $Work "debug.fifo"
& mkfifo $Fifo
$Start = [System.Diagnostics.ProcessStartInfo]::new("/bin/sh")
foreach ($Arg in "-c", 'while cat -- "$0"; do :; done', $Fifo) {
    $Start.ArgumentList.Add($Arg)
}
$Start.RedirectStandardOutput = $true
$Reader = [System.Diagnostics.Process]::Start($Start)
$Read = $Reader.StandardOutput.ReadToEndAsync()
$env:BASH_COMP_DEBUG_FILE = $Fifo
Expect-Rows "a FIFO as debug file: completion goes on" "wavecast " @(Row "a")
$Reader.Kill($true)
$Reader.WaitForExit()
if ($Read.Result -eq "") {
    Write-Host "ok    a FIFO as debug file gets no line"
} else {
    Fail "debug FIFO" "  the FIFO received:`n$($Read.Result)"
}
$Link = Join-Path $Work "debug.link"
New-Item -ItemType SymbolicLink -Path $Link -Target $Debug | Out-Null
Remove-Item $Debug
New-Item -ItemType File -Path $Debug | Out-Null
$env:BASH_COMP_DEBUG_FILE = $Link
$null = TabExpansion2 -inputScript "wavecast " -cursorColumn 9
Remove-Item Env:BASH_COMP_DEBUG_FILE
if ((Get-Content -Raw $Debug) -like "*starting completion*") {
    Write-Host "ok    a link to a regular debug file gets the lines"
} else {
    Fail "debug link" "  nothing written through the link"
}

if ($Failures.Count -gt 0) {
    Write-Host "$($Failures.Count) case(s) failed"
    exit 1
}
exit 0
