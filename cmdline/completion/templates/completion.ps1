# powershell completion for %-36[1]s -*- shell-script -*-

function __%[1]s_debug {
    $File = $env:BASH_COMP_DEBUG_FILE
    if (-not $File) {
        return
    }
    # Only a regular file, or none yet: a FIFO would block the Tab press and a device take the
    # line. A link counts as what it leads to.
    $Item = Get-Item -LiteralPath $File -Force -ErrorAction Ignore
    if ($Item.LinkType) {
        $Item = Get-Item -LiteralPath $Item.ResolvedTarget -Force -ErrorAction Ignore
    }
    if ($Item) {
        $Regular = if ($Item.UnixStat) { "$($Item.UnixStat.ItemType)" -eq "File" } else { $Item -is [System.IO.FileInfo] }
        if (-not $Regular) {
            return
        }
    }
    "$args" | Out-File -Append -FilePath $File
}

# A name that PowerShell would read as anything but itself is inserted single-quoted, with the
# quote characters in it doubled: a backtick does not stop native arguments from being expanded
# as wildcards or from a leading ~, PowerShell splits a word that begins with - at a . in it, and
# a comma at either end, doubled, or after a leading - breaks the line. Any other name is
# inserted as it is.
filter __%[1]s_escapeStringWithSpecialChars {
    if ($_ -cmatch '[^A-Za-z0-9_.,:=+/-]|^-.*[.,]|^,|,$|,,') {
        "'" + ($_ -replace '([''\u2018\u2019\u201A\u201B])', '$1$1') + "'"
    } else {
        $_
    }
}

# Control characters are shown, not handed to the terminal: C0 characters but the tab, and DEL,
# in caret form, C1 characters as \u0085-style escapes.
filter __%[1]s_showControlChars {
    if ($_ -notmatch '[\x00-\x08\x0A-\x1F\x7F-\x9F]') {
        return $_
    }
    $Shown = [System.Text.StringBuilder]::new()
    foreach ($Char in $_.ToCharArray()) {
        $Code = [int]$Char
        if ($Code -lt 0x20 -and $Code -ne 0x09) {
            $null = $Shown.Append("^").Append([char]($Code + 0x40))
        } elseif ($Code -eq 0x7F) {
            $null = $Shown.Append("^?")
        } elseif ($Code -ge 0x80 -and $Code -le 0x9F) {
            $null = $Shown.Append('\u{0:x4}' -f $Code)
        } else {
            $null = $Shown.Append($Char)
        }
    }
    $Shown.ToString()
}

$__%[2]sCompleterBlock = {
    param(
        $WordToComplete,
        $CommandAst,
        $CursorPosition
    )

    __%[1]s_debug ""
    __%[1]s_debug "========= starting completion logic =========="
    __%[1]s_debug "WordToComplete: $WordToComplete Command: $CommandAst CursorPosition: $CursorPosition"

    $ShellCompDirectiveError = %[4]d
    $ShellCompDirectiveNoSpace = %[5]d
    $ShellCompDirectiveNoFileComp = %[6]d
    $ShellCompDirectiveFilterFileExt = %[7]d
    $ShellCompDirectiveFilterDirs = %[8]d
    $ShellCompDirectiveKeepOrder = %[9]d

    # Each element before the cursor becomes one request word: a string constant gives its
    # value, any other element its text as typed, so that nothing typed is run. An element
    # that the cursor cuts is read again up to the cursor (an open quote counts as closed).
    $Words = [System.Collections.Generic.List[string]]::new()
    $AtElement = $false
    foreach ($Element in $CommandAst.CommandElements) {
        $Start = $Element.Extent.StartOffset
        if ($Start -ge $CursorPosition) {
            break
        }
        $AtElement = $Element.Extent.EndOffset -ge $CursorPosition
        if ($Element.Extent.EndOffset -gt $CursorPosition) {
            $Cut = $Element.Extent.Text.Substring(0, $CursorPosition - $Start)
            $Element = [System.Management.Automation.Language.Parser]::ParseInput(
                "x $Cut", [ref]$null, [ref]$null).EndBlock.Statements[0].PipelineElements[0].CommandElements[1]
        }
        if ($Element -is [System.Management.Automation.Language.StringConstantExpressionAst]) {
            $Words.Add($Element.Value)
        } else {
            $Words.Add($Element.Extent.Text)
        }
    }

    # The program as typed on the line is the one that answers; PowerShell's own word to
    # complete is wrong when the cursor has been moved back into the line.
    $Program = $Words[0]
    $RequestArgs = [System.Collections.Generic.List[string]]::new()
    $RequestArgs.Add("%[3]s")
    $RequestArgs.AddRange($Words.GetRange(1, $Words.Count - 1))
    $WordToComplete = ""
    if ($AtElement) {
        $WordToComplete = $Words[-1]
    }
    __%[1]s_debug "New WordToComplete: $WordToComplete"

    # The program completes the value of --flag=value alone; the flag part is put back below.
    $IsEqualFlag = $WordToComplete -like "--?*=*"
    if ($IsEqualFlag) {
        __%[1]s_debug "Completing a flag value with ="
        $Flag, $WordToComplete = $WordToComplete.Split("=", 2)
    }

    # The program word means what it means when the line runs: an alias stands for its command.
    $Command = Get-Command -Name $Program -ErrorAction Ignore | Select-Object -First 1
    if ($Command.CommandType -eq "Alias") {
        $Command = $Command.ResolvedCommand
    }
    if ($null -eq $Command) {
        __%[1]s_debug "No command $Program"
        return
    }

    if ($Command.CommandType -eq "Application") {
        if (-not $AtElement) {
            $RequestArgs.Add("")
        }
        __%[1]s_debug "Running $($Command.Path) $RequestArgs"
        # A process of its own, since PowerShell cannot interrupt a Tab press: one that has not
        # answered within 10 seconds is ended with its children, and nothing is offered. Each
        # word is one argument, exactly; PowerShell shows no active help; the program's
        # diagnostics on standard error are for people, not for completion, and the terminal's
        # input is not its to read. Its output is decoded as PowerShell decodes a program's, in
        # the session's folder. The session's environment and last exit code are not touched.
        $Start = [System.Diagnostics.ProcessStartInfo]::new($Command.Path)
        foreach ($Word in $RequestArgs) {
            $Start.ArgumentList.Add($Word)
        }
        $Start.UseShellExecute = $false
        $Start.RedirectStandardInput = $true
        $Start.RedirectStandardOutput = $true
        $Start.RedirectStandardError = $true
        $Start.StandardOutputEncoding = [Console]::OutputEncoding
        $Start.WorkingDirectory = $ExecutionContext.SessionState.Path.CurrentFileSystemLocation.ProviderPath
        $Start.Environment["%[10]s"] = "0"
        $Process = $null
        try {
            $Clock = [System.Diagnostics.Stopwatch]::StartNew()
            $Process = [System.Diagnostics.Process]::Start($Start)
            $Process.StandardInput.Close()
            $Reading = $Process.StandardOutput.ReadToEndAsync()
            $null = $Process.StandardError.ReadToEndAsync()
            $Answered = $Process.WaitForExit(10000) -and
                $Reading.Wait([Math]::Max(0, 10000 - $Clock.ElapsedMilliseconds))
            if (-not $Answered) {
                __%[1]s_debug "No answer within 10 seconds: ending the program"
                try {
                    $Process.Kill($true)
                } catch {
                    # It ended by itself meanwhile.
                }
                return
            }
            $Text = $Reading.Result
        } catch {
            __%[1]s_debug "The program cannot be run: $_"
            return
        } finally {
            if ($Process) {
                $Process.Dispose()
            }
        }
        # Lines end at a line feed; a carriage return is part of its line.
        $Out = @($Text.Split("`n"))
        if ($Out[-1] -eq "") {
            $Out = @($Out | Select-Object -SkipLast 1)
        }
    } else {
        # The user's own function or script runs in the session, as typed.
        if (-not $AtElement) {
            __%[1]s_debug "Adding an empty argument for the word being completed"
            # PowerShells without the Standard argument passing drop an empty argument on its
            # way to a native program; a pair of double quotes reaches it as one.
            $Version = $PSVersionTable.PSVersion
            if ($Version.Major -lt 7 -or ($Version.Major -eq 7 -and $Version.Minor -lt 2) -or
                ($Version.Major -eq 7 -and $Version.Minor -lt 3 -and
                 -not [ExperimentalFeature]::IsEnabled("PSNativeCommandArgumentPassing"))) {
                $RequestArgs.Add('""')
            } else {
                $RequestArgs.Add("")
            }
        }
        __%[1]s_debug "Calling $Program $RequestArgs"

        # PowerShell shows no active help. The variable is set for the request only, and the
        # session's variable and last exit code are put back as they were.
        $OldActiveHelp = [Environment]::GetEnvironmentVariable("%[10]s")
        $HadExitCode = Test-Path Variable:global:LASTEXITCODE
        $OldExitCode = $global:LASTEXITCODE
        [Environment]::SetEnvironmentVariable("%[10]s", "0")
        try {
            # The program's diagnostics on standard error are for people, not for completion.
            $Out = @(& {
                $PSNativeCommandArgumentPassing = "Standard"
                & $Command @RequestArgs 2>$null
            } | ForEach-Object { "$_" })
        } finally {
            if ($null -eq $OldActiveHelp) {
                Remove-Item -Path Env:%[10]s -ErrorAction Ignore
            } else {
                [Environment]::SetEnvironmentVariable("%[10]s", $OldActiveHelp)
            }
            if ($HadExitCode) {
                $global:LASTEXITCODE = $OldExitCode
            } else {
                Remove-Variable -Name LASTEXITCODE -Scope Global -ErrorAction Ignore
            }
        }
    }

    $Directive = 0
    if ($Out.Count -gt 0) {
        $Last = "$($Out[-1])".TrimStart(":")
        if ($Last -ne "" -and -not [int]::TryParse($Last, [ref]$Directive)) {
            $Directive = 0
        }
        $Out = @($Out | Select-Object -SkipLast 1)
    }
    __%[1]s_debug "The completion directive is: $Directive"
    __%[1]s_debug "The completions are: $Out"

    if (($Directive -band $ShellCompDirectiveError) -ne 0) {
        __%[1]s_debug "The program reported an error"
        return
    }

    # A name that the answer repeats is offered once, with its first description; an empty
    # name is nothing to insert.
    $Longest = 0
    $Seen = [System.Collections.Generic.HashSet[string]]::new([StringComparer]::Ordinal)
    $Values = @(foreach ($Line in $Out) {
        $Name, $Description = "$Line".Split("`t", 2)
        if ($Name -eq "" -or -not $Seen.Add($Name)) {
            continue
        }
        if ($Longest -lt $Name.Length) {
            $Longest = $Name.Length
        }
        # A completion result refuses an empty tool tip.
        if (-not $Description) {
            $Description = " "
        }
        [pscustomobject]@{ Name = $Name; Description = $Description }
    })

    $Space = " "
    if (($Directive -band $ShellCompDirectiveNoSpace) -ne 0) {
        __%[1]s_debug "No blank after the completion"
        $Space = ""
    }

    if ((($Directive -band $ShellCompDirectiveFilterFileExt) -ne 0) -or
        (($Directive -band $ShellCompDirectiveFilterDirs) -ne 0)) {
        __%[1]s_debug "ShellCompDirectiveFilterFileExt and ShellCompDirectiveFilterDirs are not supported"
        # Nothing offered: PowerShell completes paths of every kind.
        return
    }

    # The program matches case-sensitively; PowerShell users expect a match whatever the case.
    # The word is escaped, so that its own wildcard characters match only themselves.
    $Values = @($Values | Where-Object { $_.Name -like "$([WildcardPattern]::Escape($WordToComplete))*" })
    if ($IsEqualFlag) {
        foreach ($Value in $Values) {
            $Value.Name = $Flag + "=" + $Value.Name
        }
    }

    if (($Directive -band $ShellCompDirectiveKeepOrder) -eq 0) {
        $Values = @($Values | Sort-Object -Property Name)
    }

    if (($Directive -band $ShellCompDirectiveNoFileComp) -ne 0 -and $Values.Count -eq 0) {
        __%[1]s_debug "ShellCompDirectiveNoFileComp is set and nothing matches"
        # One empty result keeps PowerShell from falling back to paths.
        ""
        return
    }

    # The results take the shape of the editing mode bound to Tab. Without the line editor
    # loaded, Tab is not its to handle (asking it would load it), and the default shape applies.
    $Mode = $null
    if (Get-Module -Name PSReadLine) {
        $Mode = (Get-PSReadLineKeyHandler | Where-Object { $_.Key -eq "Tab" } |
                 Select-Object -First 1).Function
    }
    __%[1]s_debug "Mode: $Mode"

    # What a Tab press inserts of each name, and what is shown of it and of its description:
    # one pipeline each for all the entries, as one per entry would cost a pipeline apiece.
    $Names = @($Values | ForEach-Object { $_.Name })
    $Escaped = @($Names | __%[1]s_escapeStringWithSpecialChars)
    $Shown = @($Names | __%[1]s_showControlChars)
    $Tips = @($Values | ForEach-Object { $_.Description } | __%[1]s_showControlChars)

    if ($Mode -eq "Complete" -and $Values.Count -gt 1) {
        # Like bash: several entries are listed as "name  (description)" in aligned columns,
        # padded as the list shows the name; only the inserted name is escaped.
        $Padded = [string[]]::new($Values.Count)
        $Texts = [string[]]::new($Values.Count)
        $Lists = [string[]]::new($Values.Count)
        for ($Index = 0; $Index -lt $Values.Count; $Index++) {
            $Padding = $Names[$Index].PadRight($Longest).Substring($Names[$Index].Length)
            $Described = ""
            if ($Values[$Index].Description -ne " ") {
                $Described = "  ($($Tips[$Index]))"
            }
            $Padded[$Index] = "$($Escaped[$Index])$Padding"
            $Texts[$Index] = "$($Padded[$Index])$Described"
            $Lists[$Index] = "$($Shown[$Index])$Padding$Described"
        }
        # A Tab press inserts the prefix that the completion texts share, letter case aside. If
        # that could run past the end of a name (names that differ only in case), the
        # descriptions stay in the list but leave the completion texts. Sorted, any two texts
        # that share more than the shorter name have a pair of neighbours that do.
        $Plain = $false
        $NameLength = [System.Collections.Generic.Dictionary[string, int]]::new([StringComparer]::Ordinal)
        for ($Index = 0; $Index -lt $Values.Count; $Index++) {
            $Key = $Texts[$Index].ToLowerInvariant()
            $Plain = $Plain -or $NameLength.ContainsKey($Key)
            $NameLength[$Key] = $Escaped[$Index].Length
        }
        $Keys = [string[]]$NameLength.Keys
        [Array]::Sort($Keys, [StringComparer]::Ordinal)
        for ($Index = 1; $Index -lt $Keys.Count -and -not $Plain; $Index++) {
            $Shorter = [Math]::Min($NameLength[$Keys[$Index - 1]], $NameLength[$Keys[$Index]])
            $Plain = $Keys[$Index - 1].Length -gt $Shorter -and $Keys[$Index].Length -gt $Shorter -and
                [string]::CompareOrdinal($Keys[$Index - 1], 0, $Keys[$Index], 0, $Shorter + 1) -eq 0
        }
        if ($Plain) {
            __%[1]s_debug "Completion texts without descriptions: they would share more than a name"
            $Texts = $Padded
        }
        for ($Index = 0; $Index -lt $Values.Count; $Index++) {
            [System.Management.Automation.CompletionResult]::new(
                $Texts[$Index], $Lists[$Index], "ParameterValue", $Tips[$Index])
        }
        return
    }

    # Like bash, one match in the Complete mode, and like zsh, each entry of the MenuComplete
    # menu, is inserted whole with its blank. TabCompleteNext and every other mode cycle through
    # the entries in place; the user types the blank.
    if ($Mode -ne "Complete" -and $Mode -ne "MenuComplete") {
        $Space = ""
    }
    for ($Index = 0; $Index -lt $Values.Count; $Index++) {
        [System.Management.Automation.CompletionResult]::new(
            "$($Escaped[$Index])$Space", $Shown[$Index], "ParameterValue", $Tips[$Index])
    }
}

Register-ArgumentCompleter -Native -CommandName '%[1]s' -ScriptBlock $__%[2]sCompleterBlock
