/*
 * Numbers that connect the resource tables to the dialog code: IDD_ picks a template, IDS_ a
 * string, IDC_ a control inside a dialog, and IDM_ a menu command. The keystroke benchmark finds
 * controls by these numbers.
 */
#pragma once

// Resource and control numbers of Orvanta.

#define IDM_ABOUTBOX 0x0010
// The command numbers step by 0x10, and every one of them stays clear of the others.
#define IDM_CLEANUP 0x0020
#define IDM_REALIGN 0x0030
// "Copy as OMM", one command per encoding.
#define IDM_OMM_KVN 0x0100
#define IDM_OMM_XML 0x0110
#define IDM_OMM_JSON 0x0120
#define IDM_OMM_CSV 0x0130
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_ORVANTA_DIALOG 102
#define IDS_REALIGN 103
#define IDS_CLEANUP 104
#define IDS_COPY_OMM 105
#define IDM_FAULTS 0x0060
#define IDD_FAULTS 110
#define IDS_FAULTS 111
#define IDR_MAINFRAME 128

// Each control number has to be unique, because a lookup by number would otherwise find two
// controls.
#define IDC_TLE 1000
#define IDC_SUM2 1001
#define IDC_SUM1 1002
#define IDC_DEBUG 1003
#define IDC_TEMPLATE 1004
#define IDC_VERDICT 1005
#define IDC_FICTIVE 1007
#define IDC_SPIN 1009
#define IDC_CLIPBOARD 1010
#define IDC_FICTIVE_ID 1011
#define IDC_CHECKSUM 1013
#define IDC_SAVE 1014
#define IDC_HELPTEXT 1015
#define IDC_LINK_FORMAT 1016
#define IDC_FILE 1017
#define IDC_LINK_HOME 1018
#define IDC_DATE 1020
#define IDC_STATUS 1021
#define IDC_ORBIT 1022
#define IDC_FAULTS_TEXT 1030
