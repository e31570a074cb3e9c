# The reference for the start-up benchmark: plain wish building the same window as App, the
# same widgets in the same order with the same options, then leaving at the first idle point.
package require Tk

# The POSIX build gives Tk's named fonts the installed CJK font, as Windows gives them its UI font.
foreach name {TkDefaultFont TkTextFont TkMenuFont TkHeadingFont TkCaptionFont
              TkSmallCaptionFont TkIconFont TkTooltipFont} {
    catch {font configure $name -family "WenQuanYi Micro Hei" -size 9}
}

wm title . "Valmoro v2.0"
wm resizable . 0 0
update idletasks
set x [expr {([winfo screenwidth .] - 560) / 2}]
set y [expr {([winfo screenheight .] - 420) / 2}]
wm geometry . "560x420+$x+$y"

ttk::label .heading -text "Valmoro" -font {"Microsoft YaHei" 18 bold}
pack .heading -side top -pady {16 2}
ttk::label .subtitle -text "解决「权限不足 / 文件被占用 / 拒绝访问」等问题" \
    -font {"Microsoft YaHei" 9} -foreground gray
pack .subtitle -side top -pady {0 8}

frame .drop_frame -relief groove -borderwidth 2 -height 80
pack .drop_frame -side top -fill x -padx 16 -pady 6
pack propagate .drop_frame 0
label .drop_frame.drop_label -text "把文件/文件夹拖到这里" -font {"Microsoft YaHei" 11} \
    -foreground "#888888"
pack .drop_frame.drop_label -expand 1

ttk::frame .frame
pack .frame -side top -fill x -padx 16 -pady 6
ttk::label .frame.caption -text "路径:"
pack .frame.caption -side left -padx {0 6}
ttk::entry .frame.entry -textvariable entry_var -width 44
pack .frame.entry -side left -fill x -expand 1
ttk::button .frame.file_button -text "选文件" -width 8 -command browse_file
pack .frame.file_button -side left -padx {6 0}
ttk::button .frame.folder_button -text "选文件夹" -width 8 -command browse_dir
pack .frame.folder_button -side left -padx {4 0}

ttk::button .btn_delete -text "  强  制  删  除  " -command do_delete
pack .btn_delete -side top -pady 8

ttk::labelframe .result_frame -text "操作结果"
pack .result_frame -side top -fill both -expand 1 -padx 16 -pady 6
text .result_frame.result_text -height 5 -wrap word -font {"Microsoft YaHei" 9} -state disabled
pack .result_frame.result_text -fill both -expand 1 -padx 8 -pady 8

ttk::label .status -text "管理员权限: 已获取" -font {"Microsoft YaHei" 8} -foreground green
pack .status -side bottom -pady {0 6}

# First idle point: the window is mapped and no event or idle task is left.
tkwait visibility .
update
exit 0
