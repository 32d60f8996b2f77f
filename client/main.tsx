import { render } from 'preact';
import { RootView } from './core/RootView';
import './styles/global.css';
import './styles/controls.css';
import './styles/root.css';
import './styles/signin.css';
import './styles/header.css';
import './styles/lobby.css';

render(<RootView />, document.getElementById('root')!);
