# powershell completion for %-36[1]s -*- shell-script -*-

function __%[1]s_debug {
    if ($env:BASH_COMP_DEBUG_FILE) {
        "$args" | Out-File -Append -FilePath "$env:BASH_COMP_DEBUG_FILE"
    }
}

# A backtick in front of every character that PowerShell would otherwise read as syntax, so the
# inserted text is taken literally.
filter __%[1]s_escapeStringWithSpecialChars {
    $_ -replace '([\s#@$;,''{}()"|<>&`])', '`$1'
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

    if (-not $AtElement) {
        __%[1]s_debug "Adding an empty argument for the word being completed"
        # PowerShells without the Standard argument passing drop an empty argument on its way
        # to a native program; a pair of double quotes reaches it as one.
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
            & $Program @RequestArgs 2>$null
        })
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

    $Longest = 0
    $Values = @(foreach ($Line in $Out) {
        $Name, $Description = "$Line".Split("`t", 2)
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

    foreach ($Value in $Values) {
        switch ($Mode) {
            # Like bash: one match is inserted with its blank; several are listed as
            # "name  (description)" in aligned columns.
            "Complete" {
                if ($Values.Count -eq 1) {
                    __%[1]s_debug "Only one completion left"
                    [System.Management.Automation.CompletionResult]::new(
                        "$($Value.Name | __%[1]s_escapeStringWithSpecialChars)$Space",
                        "$($Value.Name)", "ParameterValue", "$($Value.Description)")
                } else {
                    # Padded as the list shows the name; only the inserted name is escaped.
                    $Padding = $Value.Name.PadRight($Longest).Substring($Value.Name.Length)
                    $Shown = "$($Value.Name)$Padding"
                    $Text = "$($Value.Name | __%[1]s_escapeStringWithSpecialChars)$Padding"
                    if ($Value.Description -ne " ") {
                        $Shown += "  ($($Value.Description))"
                        $Text += "  ($($Value.Description))"
                    }
                    [System.Management.Automation.CompletionResult]::new(
                        $Text, $Shown, "ParameterValue", "$($Value.Description)")
                }
            }

            # Like zsh: the menu inserts each entry whole, with its blank.
            "MenuComplete" {
                [System.Management.Automation.CompletionResult]::new(
                    "$($Value.Name | __%[1]s_escapeStringWithSpecialChars)$Space",
                    "$($Value.Name)", "ParameterValue", "$($Value.Description)")
            }

            # TabCompleteNext and every other mode cycle through the entries in place; the user
            # types the blank.
            Default {
                [System.Management.Automation.CompletionResult]::new(
                    "$($Value.Name | __%[1]s_escapeStringWithSpecialChars)",
                    "$($Value.Name)", "ParameterValue", "$($Value.Description)")
            }
        }
    }
}

Register-ArgumentCompleter -Native -CommandName '%[1]s' -ScriptBlock $__%[2]sCompleterBlock
