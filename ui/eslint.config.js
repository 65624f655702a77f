// The page's linter: typescript-eslint's type-aware rules, the React hooks rules and the
// accessibility rules of JSX, over the page, its tests and its build settings.
import js from '@eslint/js';
import jsxA11y from 'eslint-plugin-jsx-a11y';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

export default tseslint.config(
  { ignores: ['dist/', 'node_modules/'] },
  js.configs.recommended,
  ...tseslint.configs.recommendedTypeChecked,
  jsxA11y.flatConfigs.recommended,
  {
    // A switch-off that no longer switches anything off is a finding too.
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    languageOptions: {
      globals: { ...globals.browser, ...globals.node },
      parserOptions: { project: ['./tsconfig.test.json'], tsconfigRootDir: import.meta.dirname },
    },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      // Actions and callbacks are plain functions handed around by name: a method signature would
      // let one be taken off its object and called with another `this`.
      '@typescript-eslint/method-signature-style': ['error', 'property'],
      // A failure travels as its plain error text: the core and the shell reject with it, the
      // transport hands it on unchanged, and the actions reject with it for the views to show
      // after their prefix (see README.md). An Error would only wrap the text every caller unwraps,
      // so strings are what the page throws and rejects with, the fake core's too.
      '@typescript-eslint/only-throw-error': 'off',
      '@typescript-eslint/prefer-promise-reject-errors': 'off',
      // Taking a key off an object by destructuring its rest leaves the key's variable unused.
      '@typescript-eslint/no-unused-vars': ['error', { ignoreRestSiblings: true }],
    },
  },
  { files: ['**/*.js', '**/*.cjs'], ...tseslint.configs.disableTypeChecked },
);
