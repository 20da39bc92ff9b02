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
$SpecialEscaped = 'a` b`#c`@d`$e`;f`,g`''h`{i`}j`(k`)l`"m`|n`<o`>p`&q``r'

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
    @{ Name = "special characters are escaped with backticks in the inserted text"
        Answer = $Special + "`tall of them`n:4`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(Row $SpecialEscaped $Special "all of them") }
    @{ Name = "Complete, several entries: the name escaped, padded as the list shows it"
        Mode = "Complete"; Answer = $Special + "`t`$(x)`nplain`n:4`n"; Line = "wavecast "; Index = 9; Length = 0
        Expect = @(
            Row "$SpecialEscaped  (`$(x))" "$Special  (`$(x))" "`$(x)"
            Row ("plain".PadRight($Special.Length)) ("plain".PadRight($Special.Length))
        ) }
    @{ Name = "the word's own wildcard characters match only themselves"
        Answer = "[a]`na`n*b`nxb`n:4`n"; Line = "wavecast '[a'"; Index = 9; Length = 4
        Expect = @(Row "[a]") }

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

# An escaped candidate, inserted and run, hands the program the candidate itself.
Use-Program $true ($Special + "`n:4`n")
if ($ReadLine) {
    Set-PSReadLineKeyHandler -Chord Tab -Function MenuComplete
}
$Inserted = (TabExpansion2 -inputScript "wavecast " -cursorColumn 9).CompletionMatches[0].CompletionText
Remove-Item $Log -ErrorAction Ignore
$env:STANDIN_LOG = $Log
& wavecast $Special | Out-Null
$Want = @(Get-Content $Log)
Remove-Item $Log
Invoke-Expression "wavecast $Inserted" | Out-Null
$Got = @(Get-Content $Log)
Remove-Item Env:STANDIN_LOG
if ($Want[0] -like "arg *" -and $Want[1] -notlike "arg *" -and ($Got -join "`n") -ceq ($Want -join "`n")) {
    Write-Host "ok    an inserted candidate with special characters reaches the program intact"
} else {
    Fail "escaped candidate round trip" ("  inserted [$Inserted]`n  want:`n    " + ($Want -join "`n    ") +
        "`n  got:`n    " + ($Got -join "`n    "))
}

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

if ($Failures.Count -gt 0) {
    Write-Host "$($Failures.Count) case(s) failed"
    exit 1
}
exit 0
