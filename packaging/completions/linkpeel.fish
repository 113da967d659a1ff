# SPDX-License-Identifier: MIT
# fish completion for linkpeel: the command (a name or an alias) at the first
# position, the options of the level being written (the tool's before the
# command name, the command's after it), and the topic after help. Options
# count only before the first word that is not one, as the tool reads them.

# Prints where the token being completed stands: "value" (an option's value),
# "none" (a word the tool ignores), or the level and whether options still
# count there: root-options, root-ended, url-options, url-ended (all, scheme,
# user, password), path-options, path-ended, help-options, help-ended.
function __linkpeel_state
    set -l words (commandline -opc)
    set -e words[1]
    set -l level root
    set -l valued url
    while true
        set -l state options
        while set -q words[1]; and test $state = options
            string match -qr -- '^-.' $words[1]; or break
            if test $words[1] = --
                set state ended
            else if contains -- (string replace -r -- '^--?' '' $words[1]) $valued
                if not set -q words[2]
                    echo value
                    return
                end
                set -e words[1]
            end
            set -e words[1]
        end
        if not set -q words[1]
            echo $level-$state
            return
        end
        if test $level != root
            echo none
            return
        end
        switch $words[1]
            case all a scheme s user u password p
                set level url
                set valued url
            case path pt
                set level path
                set valued url path-index
            case help h
                set level help
                set valued
            case '*'
                echo none
                return
        end
        set -e words[1]
    end
end

function __linkpeel_at
    contains -- (__linkpeel_state) $argv
end

complete -c linkpeel -f

set -l top 'root-options root-ended'
complete -c linkpeel -n "__linkpeel_at $top" -a 'all a' -d 'print out all parts from url'
complete -c linkpeel -n "__linkpeel_at $top" -a 'scheme s' -d 'print out scheme from url'
complete -c linkpeel -n "__linkpeel_at $top" -a 'user u' -d 'print out username from url'
complete -c linkpeel -n "__linkpeel_at $top" -a 'password p' -d 'print out password from url'
complete -c linkpeel -n "__linkpeel_at $top" -a 'path pt' -d 'print out the path from url'
complete -c linkpeel -n "__linkpeel_at $top" -a 'help h' -d 'Shows a list of commands or help for one command'

complete -c linkpeel -n '__linkpeel_at root-options url-options path-options' -l url -r -d 'source url to parse'
complete -c linkpeel -n '__linkpeel_at path-options' -l path-index -r -d 'filter parsed path by index'
complete -c linkpeel -n '__linkpeel_at root-options url-options path-options help-options' -s h -l help -d 'show help'
complete -c linkpeel -n '__linkpeel_at root-options' -s v -l version -d 'print the version'

complete -c linkpeel -n '__linkpeel_at help-options help-ended' -a 'all scheme user password path help' -d 'help topic'
