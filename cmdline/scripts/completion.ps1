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

    # The elements joined by blanks; cut at the cursor so that completion also works in the
    # middle of the line.
    $Command = "$($CommandAst.CommandElements)"
    if ($Command.Length -gt $CursorPosition) {
        $Command = $Command.Substring(0, $CursorPosition)
    }
    __%[1]s_debug ""
    __%[1]s_debug "========= starting completion logic =========="
    __%[1]s_debug "WordToComplete: $WordToComplete Command: $Command CursorPosition: $CursorPosition"

    $ShellCompDirectiveError = %[4]d
    $ShellCompDirectiveNoSpace = %[5]d
    $ShellCompDirectiveNoFileComp = %[6]d
    $ShellCompDirectiveFilterFileExt = %[7]d
    $ShellCompDirectiveFilterDirs = %[8]d
    $ShellCompDirectiveKeepOrder = %[9]d

    # The program as typed on the line is the one that answers.
    $Program, $Arguments = $Command.Split(" ", 2)
    $RequestComp = "$Program %[3]s $Arguments"
    __%[1]s_debug "RequestComp: $RequestComp"

    # PowerShell hands over a wrong word when the cursor has been moved back into the line.
    if ($WordToComplete -ne "") {
        $WordToComplete = "$Arguments".Split(" ")[-1]
    }
    __%[1]s_debug "New WordToComplete: $WordToComplete"

    # The program completes the value of --flag=value alone; the flag part is put back below.
    $IsEqualFlag = $WordToComplete -like "--?*=*"
    if ($IsEqualFlag) {
        __%[1]s_debug "Completing a flag value with ="
        $Flag, $WordToComplete = $WordToComplete.Split("=", 2)
    }

    if ($WordToComplete -eq "" -and -not $IsEqualFlag) {
        __%[1]s_debug "Adding an empty argument for the word being completed"
        # Older PowerShells, and the Legacy argument passing, drop a bare "" on its way to a
        # native program; an escaped pair of quotes reaches it as an empty argument.
        $Version = $PSVersionTable.PSVersion
        if ($Version.Major -lt 7 -or ($Version.Major -eq 7 -and $Version.Minor -lt 2) -or
            ($Version.Major -eq 7 -and $Version.Minor -lt 3 -and
             -not [ExperimentalFeature]::IsEnabled("PSNativeCommandArgumentPassing")) -or
            $PSNativeCommandArgumentPassing -eq "Legacy") {
            $RequestComp = "$RequestComp" + ' `"`"'
        } else {
            $RequestComp = "$RequestComp" + ' ""'
        }
    }
    __%[1]s_debug "Calling $RequestComp"

    # PowerShell shows no active help.
    $env:%[10]s = 0

    # The program's diagnostics on standard error are for people, not for completion. A
    # redirection outside the expression would not reach the program, which runs inside it.
    $Out = @(Invoke-Expression -Command "$RequestComp 2>`$null" 2>$null)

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
    $Values = @($Values | Where-Object { $_.Name -like "$WordToComplete*" })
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
                    $Padded = $Value.Name.PadRight($Longest)
                    $Shown = $Padded
                    if ($Value.Description -ne " ") {
                        $Shown = "$Padded  ($($Value.Description))"
                    }
                    [System.Management.Automation.CompletionResult]::new(
                        $Shown, $Shown, "ParameterValue", "$($Value.Description)")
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
