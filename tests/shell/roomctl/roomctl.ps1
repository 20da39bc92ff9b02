# roomctl's completion in a real PowerShell, asked through TabExpansion2 with the line editor's
# Tab binding set per case, every field of every result compared. The script is loaded as
# `roomctl completion powershell` tells users to. Exit status 0 when every case holds, 1
# otherwise.
param(
    [Parameter(Mandatory)] [string] $ProgramDir, # folder of the built roomctl
    [Parameter(Mandatory)] [string] $Work        # empty scratch folder
)

$Failures = 0
$env:PATH = "$ProgramDir$([IO.Path]::PathSeparator)$env:PATH"

function Row([string] $Text, [string] $List = $Text, [string] $Tip = " ", [string] $Type = "ParameterValue") {
    "text=[$Text] list=[$List] tip=[$Tip] type=$Type"
}

Set-Location $Work
[IO.File]::WriteAllText((Join-Path $Work "rooms.txt"), "lobby`tWhere everyone starts`ndev`tBuilders' corner`n`nquiet`n")
[IO.File]::WriteAllText((Join-Path $Work "other.txt"), "ops`tOn call`n")
# Rooms that only data can bring: a name twice with a description that is code, and a room ~.
[IO.File]::WriteAllText((Join-Path $Work "twice.txt"), "lobby`t1); New-Item m; (1`nlobby`t1); New-Item m; (1`n")
[IO.File]::WriteAllText((Join-Path $Work "tilde.txt"), "~`tHome`n")
New-Item -ItemType File -Path (Join-Path $Work "cert.pem") | Out-Null
New-Item -ItemType Directory -Path (Join-Path $Work "folder") | Out-Null
# Paths as PowerShell itself completes them, when the script leaves the word to it.
$Paths = @(
    foreach ($Name in "cert.pem", "folder", "other.txt", "rooms.txt", "tilde.txt", "twice.txt") {
        $Full = Join-Path $Work $Name
        $Type = if (Test-Path $Full -PathType Container) { "ProviderContainer" } else { "ProviderItem" }
        Row "./$Name" $Name $Full $Type
    }
)

Import-Module PSReadLine
roomctl completion powershell | Out-String | Invoke-Expression

# Mode: the Tab binding (default TabCompleteNext). Expect: the rows of every result in order,
# or Throws: a text of the error PowerShell raises for the script's single empty result, its
# way of offering nothing and no paths.
$Cases = @(
    @{ Name = "rooms in file order, descriptions as tool tips"
        Line = "roomctl rooms join "
        Expect = @(Row "lobby" -Tip "Where everyone starts"; Row "dev" -Tip "Builders' corner"
            Row "quiet") }
    @{ Name = "rooms, Complete: aligned with descriptions, in file order"
        Mode = "Complete"; Line = "roomctl rooms join "
        Expect = @(Row "lobby  (Where everyone starts)" -Tip "Where everyone starts"
            Row "dev    (Builders' corner)" -Tip "Builders' corner"; Row "quiet") }
    @{ Name = "one room, Complete: inserted with its blank"
        Mode = "Complete"; Line = "roomctl rooms join lo"
        Expect = @(Row "lobby " "lobby" "Where everyone starts") }
    @{ Name = "a room listed twice, Complete: inserted once, without its description"
        Mode = "Complete"; Line = "roomctl -f twice.txt rooms join "
        Expect = @(Row "lobby " "lobby" "1); New-Item m; (1") }
    @{ Name = "a room ~ typed: offered, quoted so that nothing expands it"
        Line = "roomctl -f tilde.txt rooms join ~"; Expect = @(Row "'~'" "~" "Home") }
    @{ Name = "rooms of the file given before the word"
        Line = "roomctl --rooms-file=other.txt send "
        Expect = @(Row "ops" -Tip "On call") }
    @{ Name = "rooms file: no extension filter, every path"
        Line = "roomctl -f "; Expect = $Paths }
    @{ Name = "static folder: no folder filter, every path"
        Line = "roomctl serve --static-dir "; Expect = $Paths }
    @{ Name = "origin, Complete: no blank after the scheme"
        Mode = "Complete"; Line = "roomctl serve --origin https"
        Expect = @(Row "https://") }
    @{ Name = "log levels in their order"
        Line = "roomctl serve --log-level "
        Expect = @(Row "error"; Row "warn"; Row "info"; Row "debug"; Row "trace") }
    @{ Name = "log level after =: the flag part stays in front"
        Line = "roomctl serve --log-level=d"; Expect = @(Row "--log-level=debug") }
    @{ Name = "events with a colon"
        Line = "roomctl send lobby chat:"; Expect = @(Row "chat:message"; Row "chat:typing") }
    @{ Name = "no rooms file: active help is off, nothing and no paths"
        Line = "roomctl -f none.txt rooms join "; Throws = "completionText" }
    @{ Name = "the message: nothing and no paths"
        Line = "roomctl send lobby chat:message "; Throws = "completionText" }
    @{ Name = "unreadable rooms file: error, PowerShell lists paths"
        Line = "roomctl -f folder rooms join "; Expect = $Paths }
)

foreach ($Case in $Cases) {
    $Mode = if ($Case["Mode"]) { $Case.Mode } else { "TabCompleteNext" }
    Set-PSReadLineKeyHandler -Chord Tab -Function $Mode
    $Line = $Case.Line
    $Problem = $null
    try {
        $Result = TabExpansion2 -inputScript $Line -cursorColumn $Line.Length
        $Got = @($Result.CompletionMatches | ForEach-Object {
                Row $_.CompletionText $_.ListItemText $_.ToolTip "$($_.ResultType)" })
        if ($Case["Throws"]) {
            $Problem = "  expected the error '$($Case.Throws)', got:`n    " + ($Got -join "`n    ")
        } elseif (($Got -join "`n") -cne (@($Case.Expect) -join "`n")) {
            $Problem = "  want:`n    " + (@($Case.Expect) -join "`n    ") + "`n  got:`n    " + ($Got -join "`n    ")
        }
    } catch {
        if (-not ($Case["Throws"] -and "$_" -like "*$($Case.Throws)*")) {
            $Problem = "  unexpected error: $_"
        }
    }
    if ($Problem) {
        $Failures++
        Write-Host "FAIL  $($Case.Name) [$Line]`n$Problem"
    } else {
        Write-Host "ok    $($Case.Name)"
    }
}

Write-Host "$($Cases.Count - $Failures) passed, $Failures failed"
exit ([int]($Failures -gt 0))
