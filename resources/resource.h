/* Control, menu and timer ids of the main window and the About box. Shared by
   unmuddle.rc and the code, so it stays plain C preprocessor text. */
#ifndef UNMUDDLE_RESOURCE_H
#define UNMUDDLE_RESOURCE_H

#define IDC_SOLVE 23
#define IDC_WORD1 24
#define IDC_WORD2 25
#define IDC_WORD3 26
#define IDC_WORD4 27
#define IDC_ANSWERS1 28
#define IDC_ANSWERS2 29
#define IDC_ANSWERS3 30
#define IDC_ANSWERS4 31
#define IDC_START_PRACTICE 32
#define IDC_MIN_LABEL 34
#define IDC_MAX_LABEL 35
#define IDC_MIN_LENGTH 36
#define IDC_MAX_LENGTH 37
#define IDC_ELAPSED 42
#define IDC_ELAPSED_LABEL 43
#define IDC_PRACTICE_GROUP 44
#define IDC_MAIN_ICON 46
#define IDC_LABEL1 47
#define IDC_LABEL2 48
#define IDC_LABEL3 49
#define IDC_LABEL4 50

#define IDC_ABOUT_ICON 101
#define IDC_ABOUT_CREDIT 103

#define IDM_ABOUT 400
#define IDM_HELP 402

#define CLOCK_TIMER_ID 1

#endif
